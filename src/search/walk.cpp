#include "search/walk.h"

#include "search/mask.h"
#include "search/split_string.h"

#include <climits>

namespace pellmora::search {

namespace {

using platform::FolderEntries;
using platform::joinPath;

// A folder whose path would pass the system's path limit is not entered, which also
// bounds the depth of the walk.
constexpr std::size_t kMaxPath = PATH_MAX - 1;

void searchMask(SearchHost& host, const std::string& folder, const FolderEntries& entries,
                std::string_view maskText) {
    const Mask mask(maskText);
    host.setStatus(joinPath(folder, maskText));
    host.processPendingEvents();
    if (mask.matchesNothing()) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries.has(i, platform::kDirectory) || !mask.matches(entries.name(i))) continue;
        host.processPendingEvents();
        const std::string path = joinPath(folder, entries.name(i));
        host.setStatus(path);
        host.appendFound(path);
        // Stop ends this mask's hits in this folder; the remaining masks still run.
        if (host.stopRequested()) break;
    }
}

bool isWalkable(const FolderEntries& entries, std::size_t i) {
    constexpr std::uint8_t skipped = platform::kHidden | platform::kSystem |
                                     platform::kVolumeLabel | platform::kReparse;
    return entries.has(i, platform::kDirectory) && (entries.flags(i) & skipped) == 0;
}

void walkOpenFolder(SearchHost& host, const std::string& folder, const platform::Folder& dir,
                    const WalkOptions& options) {
    FolderEntries entries;
    dir.read(entries);
    SearchFolder(host, folder, entries);
    for (std::size_t i = 0; i < entries.size() && !host.stopRequested(); ++i) {
        if (!isWalkable(entries, i)) continue;
        const std::string sub = joinPath(folder, entries.name(i));
        host.setStatus(sub);
        if (sub.size() <= kMaxPath) {
            if (auto child = dir.openChild(entries.name(i), options.stayOnVolume)) {
                walkOpenFolder(host, sub, *child, options);
            }
        }
        if (host.stopRequested()) break;
        host.processPendingEvents();
    }
}

} // namespace

void SearchFolder(SearchHost& host, const std::string& folder, const FolderEntries& entries) {
    for (const std::string& mask : SplitString(trimControl(host.maskEditText()), ','))
        searchMask(host, folder, entries, mask);
    const std::size_t count = host.builtinMaskCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (host.builtinMaskChecked(i)) searchMask(host, folder, entries, host.builtinMaskText(i));
    }
}

bool WalkFolder(SearchHost& host, const std::string& folder, const WalkOptions& options) {
    auto dir = platform::Folder::open(folder);
    if (!dir) return false;
    walkOpenFolder(host, folder, *dir, options);
    return true;
}

} // namespace pellmora::search

namespace pellmora::search {

void WalkVolumes(SearchHost& host, const std::vector<std::string>& roots) {
    for (const std::string& root : roots) WalkFolder(host, root, WalkOptions{true});
}

} // namespace pellmora::search
