# The database's change machinery: change notes and the recovery from them, file identities, the
# write lock, a note writer's rights and tree removal, which every writer of the database uses;
# and the entries and removals of libraries, classes and models, which are database maintenance.
set(VORNAPI_CHANGES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/change_note.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_identity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_removal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/write_lock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/writer_rights.cpp)
set(VORNAPI_CHANGES_MAINT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/db_manage.cpp)
