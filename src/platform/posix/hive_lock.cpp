#include "platform/posix/hive_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pellmora::platform {
namespace {

// Short enough that a writer waiting behind another one's quick write gets its turn soon.
constexpr std::chrono::milliseconds kRetryEvery{1};

} // namespace

HiveLock::HiveLock(const std::string& hiveFile, std::chrono::milliseconds wait)
    : m_file(hiveFile + ".lock") {
    // A symbolic link in the lock's place is refused, never followed to create a file; a
    // FIFO there doesn't hang the open and is refused as no regular file.
    m_fd = open(m_file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat info {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    // A lock of ours left open to others by an older version is closed to them now.
    if (info.st_uid == geteuid() && (info.st_mode & 077) != 0) fchmod(m_fd, 0600);
    const auto giveUpAt = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return;
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

HiveLock::~HiveLock() {
    if (m_fd >= 0) close(m_fd); // closing releases the lock
}

} // namespace pellmora::platform
