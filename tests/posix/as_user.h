#pragma once
// Runs part of a test in a child process as another user, so that folder permissions and
// the user database bind even when the tests run as root.
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::test {

constexpr uid_t kNobody = 65534;
// A user id that the user database doesn't know: no name, no home folder.
constexpr uid_t kUnknownUser = 54321;

// body's exit status, run in a child as uid (and the group of the same number, no
// supplementary groups); -1 when the child could not become that user or did not exit.
inline int exitStatusAsUser(uid_t uid, const std::function<int()>& body) {
    constexpr int kCannotBecomeUser = 255;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(kCannotBecomeUser);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == kCannotBecomeUser)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace pellmora::test
