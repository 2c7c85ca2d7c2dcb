#pragma once
// The settings hive: keys of typed values under the machine-wide root, key and value
// names compared without regard to case. Each handle lives for one operation.
#include "platform/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pellmora::platform {

enum RegType : std::uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

struct RegValue {
    std::uint32_t type = kRegNone;
    std::string data; // the raw bytes; strings carry their terminating NUL
};

class RegistryKey {
public:
    // Read access only: never creates anything. Nothing when the key doesn't exist or
    // can't be read. `path` is relative to the root, without a leading separator.
    static std::optional<RegistryKey> openForRead(const std::string& path);
    // Opens the key for writing, creating it and the keys above it. Nothing when the
    // store can't be written.
    static std::optional<RegistryKey> openForWrite(const std::string& path);

    // Nothing when the value doesn't exist.
    std::optional<RegValue> query(const std::string& name) const;
    // The reason when the value can't be stored. A write the store gives up on its own
    // (another process holds its lock too long) counts as done: it is noted for the user
    // instead (store_notes.h), so that the start-up goes on.
    Status set(const std::string& name, const RegValue& value);

    RegistryKey(RegistryKey&&) noexcept;
    RegistryKey& operator=(RegistryKey&&) noexcept;
    ~RegistryKey();

    struct Native;

private:
    explicit RegistryKey(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};

} // namespace pellmora::platform
