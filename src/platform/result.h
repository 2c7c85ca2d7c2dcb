#pragma once
// The outcome of a platform call: its value, or the system's reason for failing (errno on
// POSIX, the Win32 error code on Windows), so a caller can say why and not only that. Both
// are [[nodiscard]]: an outcome nobody looks at is a failure nobody hears of.
#include <string>
#include <utility>
#include <variant>

namespace pellmora::platform {

// The reason a removal gives when its path no longer names the object that was listed:
// never a code of the system's own.
inline constexpr int kNotTheListedObject = -1;

struct SystemError {
    // 0 where no system call failed: the request was refused on purpose (a folder on a
    // pseudo file system is never entered, for one).
    int code = 0;

    bool hasReason() const { return code != 0; }
    bool notTheListedObject() const { return code == kNotTheListedObject; }
    // The system's own text for the code (strerror, FormatMessageW), UTF-8.
    std::string message() const;
};

// The error of the system call that just failed on this thread; its code is never 0.
SystemError lastSystemError();

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(SystemError error) : m_state(std::in_place_index<1>, error) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& operator*() { return std::get<0>(m_state); }
    const T& operator*() const { return std::get<0>(m_state); }
    T* operator->() { return &std::get<0>(m_state); }
    const T* operator->() const { return &std::get<0>(m_state); }
    const SystemError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, SystemError> m_state;
};

// Success, or the reason it failed.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(SystemError error) : m_error(error), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const SystemError& error() const { return m_error; }

private:
    SystemError m_error;
    bool m_failed = false;
};

} // namespace pellmora::platform
