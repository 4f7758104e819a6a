# Database maintenance: item writing, library/class/model management, language and cell
# entries. The listing utilities (list_util.cpp) join once the parameter, estimate and
# language listings they format are part of the library.
list(APPEND VORNAPI_SOURCES
    db_manage.cpp
    index_entry.cpp
    item_write.cpp
    text_edit.cpp)
