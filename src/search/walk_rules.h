#pragma once
// Which sub-folders the walk enters, shared by the walk and the read-ahead that must read
// exactly those folders.
#include "platform/folder.h"

#include <climits>
#include <cstddef>

namespace pellmora::search {

// A folder whose path would pass the system's path limit is not entered, which also
// bounds the depth of the walk.
inline constexpr std::size_t kMaxPath = PATH_MAX - 1;

// A sub-folder that is neither hidden, system, a volume label nor a link of any kind.
inline bool isWalkable(const platform::FolderEntries& entries, std::size_t i) {
    constexpr std::uint8_t skipped =
        platform::kHidden | platform::kSystem | platform::kVolumeLabel | platform::kReparse;
    return entries.has(i, platform::kDirectory) && (entries.flags(i) & skipped) == 0;
}

} // namespace pellmora::search
