#pragma once
// What the command line tells of a listed file: its age and its size.
#include <cstdint>
#include <optional>
#include <string>

namespace pellmora::platform {

struct FileFacts {
    std::int64_t modified = 0;   // seconds since 1970-01-01 UTC
    std::uint64_t size = 0;      // bytes
    std::uint64_t allocated = 0; // bytes the file system holds for it: what deleting it frees
};

// The facts of what `path` names itself (a link's own, not its target's); nothing when
// they can't be asked.
std::optional<FileFacts> fileFacts(const std::string& path);

} // namespace pellmora::platform
