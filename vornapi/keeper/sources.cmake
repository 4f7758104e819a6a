# The script keeper: the process that runs a model script, and ends whatever the script leaves
# running, in a copy of the caller that makes system calls alone.
list(APPEND VORNAPI_SOURCES
    keeper/caller_report.cpp
    keeper/child_lists.cpp
    keeper/deadline.cpp
    keeper/keeper_events.cpp
    keeper/process_table.cpp
    keeper/process_tree.cpp
    keeper/script_process.cpp
    keeper/stat_line.cpp)
