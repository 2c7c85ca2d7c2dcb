#include "search/walk.h"

#include "search/mask.h"
#include "search/read_ahead.h"
#include "search/split_string.h"
#include "search/walk_rules.h"

#include <algorithm>

namespace pellmora::search {

namespace {

using platform::FolderEntries;

// The compiled masks of the last folder pass, by position: a pass whose mask texts are
// the same as before reuses them. The texts themselves are read afresh in every pass.
class MaskCache {
public:
    const Mask& at(std::size_t slot, std::string_view text) {
        if (slot == m_slots.size()) m_slots.push_back({std::string(text), Mask(text)});
        Slot& cached = m_slots[slot];
        if (cached.text != text) cached = {std::string(text), Mask(text)};
        return cached.mask;
    }

private:
    struct Slot {
        std::string text;
        Mask mask;
    };
    std::vector<Slot> m_slots;
};

// Folder + separator + name, built in one buffer that every status text and listed
// path of a folder reuses.
class PathBuffer {
public:
    PathBuffer() = default;
    explicit PathBuffer(const std::string& folder) { setFolder(folder); }
    // Room for any name is made once, so a buffer kept from folder to folder stops
    // allocating.
    void setFolder(const std::string& folder) {
        constexpr std::size_t kLongestName = 255;
        m_path.reserve(folder.size() + 1 + kLongestName);
        m_path.assign(folder);
        platform::appendToPath(m_path, {});
        m_folderLength = m_path.size();
    }
    const std::string& with(std::string_view name) {
        m_path.resize(m_folderLength);
        m_path.append(name);
        return m_path;
    }

private:
    std::string m_path;
    std::size_t m_folderLength = 0;
};

class Walker {
public:
    Walker(SearchHost& host, const WalkOptions& options) : m_host(host), m_options(options) {}
    void searchFolder(const std::string& folder, const FolderEntries& entries);
    bool leftOut(PathBuffer& folder, std::string_view name) const {
        return m_options.leaveOut && m_options.leaveOut(folder.with(name), name);
    }
    void walkOpenFolder(const std::string& folder, const platform::Folder& dir);
    void walkReadFolder(const std::string& folder, ReadAhead& ahead, const ReadAhead::Visit& visit);
    void reportError(const std::string& path, const platform::SystemError& error);

private:
    void searchMask(const FolderEntries& entries, std::string_view maskText, std::size_t slot);

    SearchHost& m_host;
    WalkOptions m_options;
    MaskCache m_masks;
    // The files of the folder under way and their names filed for the masks, made once
    // for all its masks; and the files the mask under way may match.
    std::vector<std::uint32_t> m_files;
    NameIndex m_names;
    std::vector<std::uint32_t> m_candidates;
    // The folder under way and a name: one of its files, a mask, or a listed file.
    PathBuffer m_paths;
};

void Walker::searchMask(const FolderEntries& entries, std::string_view maskText, std::size_t slot) {
    const Mask& mask = m_masks.at(slot, maskText);
    m_host.setStatus(m_paths.with(maskText));
    m_host.processPendingEvents();
    if (mask.matchesNothing()) return;
    m_host.maskStarted(maskText);
    m_names.candidates(mask, m_candidates);
    for (const std::uint32_t f : m_candidates) {
        const std::uint32_t i = m_files[f];
        if (!mask.matches(entries.name(i))) continue;
        m_host.processPendingEvents();
        const std::string& found = m_paths.with(entries.name(i));
        m_host.setStatus(found);
        m_host.appendListed(found, entries.identity(i));
        // Stop ends this mask's hits in this folder; the remaining masks still run.
        if (m_host.stopRequested()) break;
    }
}

void Walker::searchFolder(const std::string& folder, const FolderEntries& entries) {
    m_files.clear();
    m_names.clear();
    m_paths.setFolder(folder);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries.has(i, platform::kDirectory)) continue;
        if (leftOut(m_paths, entries.name(i))) continue;
        m_files.push_back(static_cast<std::uint32_t>(i));
        m_names.add(entries.name(i));
    }
    std::size_t slot = 0;
    for (const std::string& mask : SplitString(trimControl(m_host.maskEditText()), ','))
        searchMask(entries, mask, slot++);
    const std::size_t count = m_host.builtinMaskCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_host.builtinMaskChecked(i)) searchMask(entries, m_host.builtinMaskText(i), slot++);
    }
}

void Walker::reportError(const std::string& path, const platform::SystemError& error) {
    if (error.hasReason()) m_host.folderError(path, error.message());
}

void Walker::walkOpenFolder(const std::string& folder, const platform::Folder& dir) {
    FolderEntries entries;
    // What was read before an error is still searched. A huge folder's listing takes long
    // enough under some systems that the window dispatches between its batches.
    const auto betweenBatches = [this] {
        m_host.processPendingEvents();
        return true;
    };
    if (auto read = dir.read(entries, betweenBatches); !read) reportError(folder, read.error());
    searchFolder(folder, entries);
    PathBuffer path(folder);
    for (std::size_t i = 0; i < entries.size() && !m_host.stopRequested(); ++i) {
        if (!isWalkable(entries, i) || leftOut(path, entries.name(i))) continue;
        const std::string sub = path.with(entries.name(i));
        m_host.setStatus(sub);
        if (sub.size() <= kMaxPath) {
            if (auto child = dir.openChild(entries.name(i), m_options.stayOnVolume))
                walkOpenFolder(sub, *child);
            else
                reportError(sub, child.error());
        }
        if (m_host.stopRequested()) break;
        m_host.processPendingEvents();
    }
}

// The same steps as walkOpenFolder, in the same order, over folders the read-ahead opens
// and reads. The dispatches its read would make come when the walk takes the folder.
void Walker::walkReadFolder(const std::string& folder, ReadAhead& ahead,
                            const ReadAhead::Visit& visit) {
    if (!visit.read()) reportError(folder, visit.read().error());
    const FolderEntries& entries = visit.entries();
    searchFolder(folder, entries);
    PathBuffer path(folder);
    const auto batchRead = [this] { m_host.processPendingEvents(); };
    const auto waiting = [this] { m_host.whileWaiting(); };
    for (std::size_t i = 0; i < entries.size() && !m_host.stopRequested(); ++i) {
        if (!isWalkable(entries, i) || leftOut(path, entries.name(i))) continue;
        const std::string sub = path.with(entries.name(i));
        m_host.setStatus(sub);
        if (sub.size() <= kMaxPath) {
            const auto child = ahead.child(visit, i, batchRead, waiting);
            if (child->opened())
                walkReadFolder(sub, ahead, *child);
            else
                reportError(sub, child->opened().error());
        }
        if (m_host.stopRequested()) break;
        m_host.processPendingEvents();
    }
}

} // namespace

bool WalkFolder(SearchHost& host, const std::string& folder, const WalkOptions& options) {
    Walker walker(host, options);
    auto dir = platform::Folder::open(folder);
    if (!dir) {
        walker.reportError(folder, dir.error());
        return false;
    }
    const std::size_t jobs = options.leaveOut    ? 1
                             : options.jobs == 0 ? defaultReadAheadWorkers()
                                                 : options.jobs;
    if (jobs <= 1) {
        walker.walkOpenFolder(folder, *dir);
        return true;
    }
    // Workers read for the walk; the walk's thread reads only what none got to yet.
    ReadAhead ahead(std::min(jobs, platform::folderReadersLimit()), options.stayOnVolume,
                    SlowDiskWatch(options.jobs != 0, options.slowAfterReads));
    const auto top = ahead.top(std::move(*dir), folder, [&host] { host.processPendingEvents(); });
    walker.walkReadFolder(folder, ahead, *top);
    return true;
}

void WalkVolumes(SearchHost& host, const std::vector<std::string>& roots,
                 const WalkOptions& options) {
    WalkOptions onVolume = options;
    onVolume.stayOnVolume = true;
    for (const std::string& root : roots) WalkFolder(host, root, onVolume);
}

} // namespace pellmora::search
