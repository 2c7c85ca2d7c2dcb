#pragma once
// The script file's handles, shared by its writer and the launcher, which hands them to
// the new process so the file and its folder stay as written while the script runs.
#include "platform/script_file.h"
#include "platform/win32/win_api.h"

#include <string>
#include <utility>

namespace pellmora::platform {

// An owned handle, closed with the object.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

struct ScriptFile::Native {
    // Open without delete sharing, so nobody can rename or remove the folder meanwhile.
    UniqueHandle folder;
    // Before placing: the new file, open to write. Placed: the script, open to read only
    // and shared for reading only, so nobody can write, rename or remove it meanwhile.
    UniqueHandle file;
    std::wstring name;    // the script's own name in the folder
    std::wstring scratch; // the name it is written under until placed
    std::string written;  // what was written, checked again once placed
    bool placed = false;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native();
};

} // namespace pellmora::platform
