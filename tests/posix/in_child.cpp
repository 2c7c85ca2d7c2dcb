/*
 * Runs one step of a test in a forked child, so that the mount namespace, mounts or system call
 * filter it sets up end with the child and never reach the test's own process. runInChild runs
 * setUp in the child and runs body only if setUp returned an empty string. It then writes a
 * one-line outcome through a pipe, and the parent reads it after the child exits. The setUp
 * helpers each return an empty string on success or a reason. mountWithoutEntryTypes builds on
 * enterMountNamespace and starts mke2fs and mount as programs of their own.
 */
#include "posix/in_child.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so that mke2fs and mount run with the test's own environment.
extern char** environ;

namespace pellmora::test {

namespace {

// Counts the current test's failed parts, so it may only be called while a test is running.
// runInChild compares the count before and after body.
int failedParts() {
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// A program's exit status, -1 when it could not be started or did not exit.
int runProgram(std::vector<std::string> words) {
    std::vector<char*> argv;
    // The pointers point into words, which this function owns by value and which outlives the
    // spawned program's start.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A program that was killed by a signal gives -1, just like one that could not start.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

std::string runInChild(const std::function<std::string()>& setUp,
                       const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    // Flushing before the fork keeps buffered output from being printed twice, once by each
    // process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "no child process";
    }
    if (child == 0) {
        ::close(fds[0]);
        std::string outcome = setUp ? setUp() : "";
        if (outcome.empty()) {
            const int before = failedParts();
            body();
            // The child's failures are recorded only in its own copy of the test state, so only
            // this difference in the count reaches the parent, as text.
            if (failedParts() != before) outcome = "an expectation failed in the child";
        } else {
            outcome = "skip: " + outcome;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // A short write exits with 1, which the parent reports as "could not report". _exit skips
        // the exit handlers of the copied test process.
        const ssize_t written = ::write(fds[1], outcome.data(), outcome.size());
        ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string outcome;
    char buffer[512];
    // Reads until end of file, which comes once the child exits. That needs the parent's own write
    // end closed first.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return "the child was lost";
    // A crash inside body shows up here as the signal's number.
    if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child could not report";
    return outcome;
}

// The filter loads the system call number and returns ENOSYS for openat2 while allowing every
// other call. No-new-privileges must be set first for an unprivileged process to install a filter.
std::string refuseOpenat2() {
    // New system calls share one number on every architecture, so no check of it.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return std::string("no system call filter: ") + std::strerror(errno);
    // Any answer other than ENOSYS means the filter is not in effect.
    if (::syscall(SYS_openat2, AT_FDCWD, "/", nullptr, 0) != -1 || errno != ENOSYS)
        return "openat2 still answers";
    return {};
}

std::string enterMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    // Making every mount recursively private keeps the mounts made later from propagating to the
    // rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts can't be made private: ") + std::strerror(errno);
    return {};
}

std::string mountTmpfs(const std::string& folder) {
    // The tmpfs is capped at 1 MiB; "pellmora-test" is only its source label.
    if (::mount("pellmora-test", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    return {};
}

std::string mountWithoutEntryTypes(const std::string& folder, const std::string& image) {
    if (std::string why = enterMountNamespace(); !why.empty()) return why;
    // Made beforehand, so mke2fs has no new file to announce.
    const int made = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (made < 0) return std::string("no image file: ") + std::strerror(errno);
    ::close(made);
    // "^filetype" turns the entry-type feature off, -d copies folder's content into the image, and
    // -F lets mke2fs work on a regular file.
    if (runProgram({"mke2fs", "-q", "-F", "-t", "ext2", "-O", "^filetype", "-d", folder, image,
                    "4M"}) != 0)
        return "mke2fs can't make an ext2 image without entry types";
    if (runProgram({"mount", "-o", "loop,ro", image, folder}) != 0)
        return "the image can't be mounted (no loop device?)";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return "the mounted image can't be read";
    bool typed = false;
    while (const dirent* entry = ::readdir(dir)) typed = typed || entry->d_type != DT_UNKNOWN;
    ::closedir(dir);
    // A single typed entry means the image does not give the DT_UNKNOWN listings the test needs.
    return typed ? "the image's folders report entry types" : "";
}

} // namespace pellmora::test
