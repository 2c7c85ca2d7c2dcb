#pragma once
// A mutex held only for a few instructions at a time, by threads that take it often.
// A thread that finds it taken tries again for a moment before it sleeps: on a lock
// held this briefly, a sleep and a wake cost far more than the wait itself.
#include <mutex>
#include <thread>

namespace pellmora::platform {

inline void pauseBriefly() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Takes `mutex` for a unique_lock, trying for a moment before sleeping.
inline void lockBriefly(std::mutex& mutex) {
    constexpr int kTries = 64;
    for (int i = 0; i < kTries; ++i) {
        if (mutex.try_lock()) return;
        pauseBriefly();
    }
    mutex.lock();
}

// A unique_lock on `mutex`, taken as lockBriefly takes it.
inline std::unique_lock<std::mutex> briefLock(std::mutex& mutex) {
    lockBriefly(mutex);
    return {mutex, std::adopt_lock};
}

class BriefMutex {
public:
    void lock() { lockBriefly(m_mutex); }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

} // namespace pellmora::platform
