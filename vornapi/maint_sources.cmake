# Database maintenance: item writing, language and cell entries, and the listing utilities
# (the entries and removals of libraries, classes and models are in changes/).
list(APPEND VORNAPI_SOURCES
    index_entry.cpp
    item_write.cpp
    list_util.cpp
    structure_entries.cpp
    text_edit.cpp)
