/*
 * Forks a child that runs body and exits with its result; the parent waits and returns the raw
 * wait status.
 */
#include "support/child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

int waitStatusOfChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    // _exit skips the exit handlers and stdio flushes the child inherited from the test process.
    if (child == 0) ::_exit(body());
    int status = 0;
    // A wait cut short by a signal is retried; any other failure gives -1.
    while (::waitpid(child, &status, 0) != child) {
        if (errno != EINTR) return -1;
    }
    return status;
}
