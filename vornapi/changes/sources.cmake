# The database's change machinery: change notes and the recovery from them, file identities,
# folder syncs, the mount that bounds the tree, the write lock, a note writer's rights and tree
# removal, which every writer of the database uses; and the entries and removals of libraries,
# classes and models, each in the folder it reaches from the root without following a link.
list(APPEND VORNAPI_SOURCES
    changes/change_note.cpp
    changes/db_manage.cpp
    changes/entry_folder.cpp
    changes/file_identity.cpp
    changes/folder_sync.cpp
    changes/mount_boundary.cpp
    changes/mount_id.cpp
    changes/tree_removal.cpp
    changes/write_lock.cpp
    changes/writer_rights.cpp)
