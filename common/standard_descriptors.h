// Called first in every program's main: descriptors 0, 1 and 2 are made to exist before
// anything else is opened, so that no file the program opens ever takes the place of standard
// input, output or error; and a write to a pipe nobody reads any more fails ("Broken pipe")
// like any other failed write instead of ending the program before it can clean up.
#ifndef ORVANE_COMMON_STANDARD_DESCRIPTORS_H
#define ORVANE_COMMON_STANDARD_DESCRIPTORS_H

namespace orvane {

// A closed one is opened on /dev/null in the other direction (standard input for writing,
// standard output and error for reading), so that using it still fails as a closed descriptor
// does ("Bad file descriptor") and a lost output is still reported.
// SIGPIPE is ignored from then on; a program it starts gets the default action back.
void ensureStandardDescriptors();

} // namespace orvane

#endif
