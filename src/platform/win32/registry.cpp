// The settings store on Windows: the registry under HKEY_LOCAL_MACHINE. A key opened for
// a read asks for read access only and is never created; a write opens it with full
// access, creating it and the keys above it.
// These stay the ANSI (A) calls, unlike the rest of the back end: key paths, value names
// and the stored numbers are ASCII, which every ANSI code page holds as it is, so a value
// reads back byte for byte as it was written, by this program and by earlier ones.
#include "platform/registry.h"

#include "platform/key_path.h"
#include "platform/win32/win_api.h"

#include <stdexcept>

namespace pellmora::platform {

static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
              kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ && kRegQword == REG_QWORD);

struct RegistryKey::Native {
    HKEY key = nullptr;
    ~Native() {
        // Closed without a flush: the registry writes the hive out on its own.
        if (key) ::RegCloseKey(key);
    }
};

namespace {

// A value that grows between asking for its size and reading it is asked for again.
constexpr int kReadAttempts = 8;

} // namespace

// Both platforms take the same key paths: no empty component, so no leading separator.
std::optional<RegistryKey> RegistryKey::openForRead(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    auto native = std::make_unique<Native>();
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &native->key) !=
        ERROR_SUCCESS) {
        native->key = nullptr;
        return std::nullopt;
    }
    return RegistryKey(std::move(native));
}

std::optional<RegistryKey> RegistryKey::openForWrite(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    auto native = std::make_unique<Native>();
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &native->key, nullptr) != ERROR_SUCCESS) {
        native->key = nullptr;
        return std::nullopt;
    }
    return RegistryKey(std::move(native));
}

std::optional<RegValue> RegistryKey::query(const std::string& name) const {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExA(m_native->key, name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        RegValue value{type, std::string(size, '\0')};
        if (size == 0) return value;
        const LONG result = ::RegQueryValueExA(m_native->key, name.c_str(), nullptr, &type,
                                               reinterpret_cast<BYTE*>(value.data.data()), &size);
        if (result == ERROR_MORE_DATA) continue;
        if (result == ERROR_FILE_NOT_FOUND) return std::nullopt; // removed meanwhile
        if (result != ERROR_SUCCESS) break;
        value.type = type;
        value.data.resize(size);
        return value;
    }
    // The registry's own words for a value it listed but would not hand over.
    throw std::runtime_error("Failed to get data for '" + name + "'");
}

Status RegistryKey::set(const std::string& name, const RegValue& value) {
    // The registry calls return their error rather than setting the thread's.
    const LONG result = ::RegSetValueExA(m_native->key, name.c_str(), 0, value.type,
                                         reinterpret_cast<const BYTE*>(value.data.data()),
                                         static_cast<DWORD>(value.data.size()));
    if (result != ERROR_SUCCESS) return SystemError{static_cast<int>(result)};
    return {};
}

RegistryKey::RegistryKey(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

} // namespace pellmora::platform
