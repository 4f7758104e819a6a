// The ways a caller may treat SIGCHLD, for tests of what a script call does under each.
#ifndef TESTS_VORNAPI_CHILD_SIGNALS_H
#define TESTS_VORNAPI_CHILD_SIGNALS_H

namespace vornapi_test {

// Sets the disposition of SIGCHLD: SIG_DFL, SIG_IGN or a handler, with the action's `flags`
// (SA_NOCLDWAIT: children are reaped by the kernel, never waited for).
void setChildren(void (*handler)(int), int flags = 0);

// A server's handler: reaps every child that ended, whoever waits for it.
extern "C" void reapEveryChild(int);

} // namespace vornapi_test

#endif
