#pragma once
// Serialises the writers of one hive file. The hive is replaced by every write, so the
// lock lives in a file of its own beside it, "<hive>.lock", which only its owner may
// open: any user who could open it could hold it and stall every write.
#include <chrono>
#include <string>

namespace pellmora::platform {

// How long a write waits for another process to let go of the lock; past it the write
// is given up, so a lock held for good (by a hung or hostile process) can't hang a start.
constexpr std::chrono::seconds kHiveLockWait{2};

class HiveLock {
public:
    enum class State {
        Held,
        Busy,   // another process held it all the time the lock waited
        Failed, // the lock file can't be made or opened: a link or a non-file in its place
    };

    HiveLock(const std::string& hiveFile, std::chrono::milliseconds wait);
    ~HiveLock();
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    State state() const { return m_state; }
    const std::string& file() const { return m_file; }

private:
    std::string m_file;
    int m_fd = -1;
    State m_state = State::Failed;
};

} // namespace pellmora::platform
