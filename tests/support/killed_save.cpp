/*
 * Runs save in a child with core dumps off and a 16-byte file-size limit, and reports whether the
 * child's end came from SIGXFSZ.
 */
#include "support/killed_save.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "support/child_run.h"

bool killSaveMidway(const std::function<void()>& save) {
    const int status = waitStatusOfChild([&] {
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit small{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The default action ends the process, so the write past the limit kills the child instead
        // of returning an error.
        std::signal(SIGXFSZ, SIG_DFL);
        save();
        return 0;
    });
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}
