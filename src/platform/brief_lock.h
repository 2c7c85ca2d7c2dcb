#pragma once
// Taking a mutex held only for a few instructions at a time, by threads that take it
// often: a thread that finds it taken tries again for a moment before it sleeps, since on
// a lock held this briefly a sleep and a wake cost far more than the wait itself.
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

// A unique_lock on `mutex`, tried for a moment before the thread sleeps on it.
inline std::unique_lock<std::mutex> briefLock(std::mutex& mutex) {
    constexpr int kTries = 64;
    for (int i = 0; i < kTries; ++i) {
        if (mutex.try_lock()) return {mutex, std::adopt_lock};
        pauseBriefly();
    }
    return std::unique_lock(mutex);
}

} // namespace pellmora::platform
