// Writers of the database serialise on an advisory lock (flock) of the file "vorndb.lock"
// beside the structure file, held from the moment a file is opened for writing until it is
// rewritten or given up. Two processes that enter models at once then each read the other's
// finished rename, so no entry is lost. Readers never take the lock: a rename replaces a file
// in one step, so a reader sees the old text or the new one. The lock file is one file for the
// life of the database: it is opened (read-only where the process may not write it), never
// written or replaced, and every output guard counts it as a file of the database.
#ifndef VORNAPI_CHANGES_WRITE_LOCK_H
#define VORNAPI_CHANGES_WRITE_LOCK_H

namespace vornapi {

// Takes the lock, waiting for another process's writer to finish; a process that holds it
// already only counts one more holder. The first hold then finishes what killed writers left
// (finishInterruptedChanges). 0, or 17 when the lock file cannot be opened (for reading at
// least) or locked, or when a change note stands that the process may not read (the lock is
// then given up, nothing changed).
// Without VORNROOT there is no database to lock: the hold is counted, no file is locked.
int acquireWriteLock();
// One more hold of the lock for a process that holds it already, so that what it made under
// the lock goes before the lock does; given up with releaseWriteLock. false, with nothing
// held, when the process does not hold the lock: it never takes it.
bool addWriteLockHold();
// Gives up one hold; the lock is released when the last holder gives it up.
void releaseWriteLock();

} // namespace vornapi

#endif
