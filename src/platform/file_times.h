#pragma once
// When a file was last modified, for the command line's age filter.
#include <cstdint>
#include <optional>
#include <string>

namespace pellmora::platform {

// The modification time of what `path` names itself (a link's own, not its target's), in
// seconds since 1970-01-01 UTC; nothing when it can't be asked.
std::optional<std::int64_t> modificationTime(const std::string& path);

} // namespace pellmora::platform
