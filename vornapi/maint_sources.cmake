# Database maintenance: item writing, library/class/model management, language and cell
# entries, and the listing utilities.
list(APPEND VORNAPI_SOURCES
    ${VORNAPI_CHANGES_MAINT_SOURCES}
    index_entry.cpp
    item_write.cpp
    list_util.cpp
    structure_entries.cpp
    text_edit.cpp)
