// A helper process for test_atomic_file: copies its first argument onto its
// second with copyFileAtomically and stops itself (SIGSTOP) once the copy has
// written the number of bytes in its third argument, so that the test can
// kill it with SIGKILL at a known point in the middle of the copy.
//
// The stop comes from the file size limit: a write past RLIMIT_FSIZE raises
// SIGXFSZ before it returns, and the handler stops the process right there,
// before the copy can see an error and clean up.
#include "platform/Failure.h"
#include "platform/disk/AtomicFile.h"

#include <QString>

#include <sys/resource.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void stopHere(int) {
    std::raise(SIGSTOP);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: atomic_copy_child SOURCE TARGET STOP_AFTER_BYTES\n");
        return 2;
    }
    const rlim_t stopAfter = std::strtoull(argv[3], nullptr, 10);
    const rlimit limit{stopAfter, RLIM_INFINITY};
    std::signal(SIGXFSZ, stopHere);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    try {
        platform::disk::copyFileAtomically(QString::fromLocal8Bit(argv[1]),
                                           QString::fromLocal8Bit(argv[2]));
    } catch (const platform::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
