#include "platform/launcher.h"

#include "platform/posix/script_file_native.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::platform {

Status startScript(const ScriptFile& script) {
    int fd = script.native().file.get();
    // Standard input, output and error go to /dev/null in the script's process.
    UniqueFd raised;
    if (fd <= 2) {
        raised = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
        if (!raised.valid()) return lastSystemError();
        fd = raised.get();
    }
    // Made before the fork: the children only call what is safe after one.
    const std::string source = "/dev/fd/" + std::to_string(fd);
    const char* shell = "/bin/sh";
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>(source.c_str()), nullptr};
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
        // The descriptor stays open across exec for the shell to read the script from.
        ::fcntl(fd, F_SETFD, 0);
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
