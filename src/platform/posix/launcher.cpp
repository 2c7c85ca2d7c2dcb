#include "platform/launcher.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::platform {

Status startScript(const std::string& path) {
    const char* shell = "/bin/sh";
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>(path.c_str()), nullptr};
    // Two forks: the script runs as an orphan in a session of its own, so it has no
    // terminal and leaves no zombie behind.
    const pid_t child = ::fork();
    if (child < 0) return lastSystemError();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        // The middle process's exit status carries the errno of a failed fork.
        if (grandchild != 0) ::_exit(grandchild < 0 ? errno : 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(shell, argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return {}; // reaped elsewhere: the start itself went through
    }
    if (!WIFEXITED(status)) return SystemError{EIO};
    if (WEXITSTATUS(status) != 0) return SystemError{WEXITSTATUS(status)};
    return {};
}

} // namespace pellmora::platform
