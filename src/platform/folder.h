#pragma once
// An open folder and one read of its entries. The walk opens each sub-folder relative to
// its parent, so nothing that moves the process's current directory meanwhile can derail
// a walk. The folders of one walk may be opened and read on several threads at once, as
// long as each Folder is used by one thread at a time. A walk holds a bounded number of system
// handles however deep it goes; how is each system's own (the POSIX port gives a handle up and
// opens the folder again from its nearest held ancestor, only if it is still the same folder;
// the Windows port bounds the depth by its path limit).
#include "platform/file_identity.h"
#include "platform/result.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

enum EntryFlag : std::uint8_t {
    kDirectory = 1,   // a folder; on Linux a symbolic link is never one, on Windows a
                      // folder's reparse point (a junction) is one as well
    kHidden = 2,      // Linux: the name starts with a dot
    kSystem = 4,      // Windows only
    kVolumeLabel = 8, // Windows only
    kReparse = 16,    // a symbolic link or other reparse point
};

// Every entry of one folder in the order the system returned them, "." and ".." left
// out. Names are kept as their exact bytes in one buffer.
class FolderEntries {
public:
    std::size_t size() const { return m_items.size(); }
    std::string_view name(std::size_t i) const {
        return std::string_view(m_names).substr(m_items[i].offset, m_items[i].length);
    }
    std::uint8_t flags(std::size_t i) const { return m_items[i].flags; }
    bool has(std::size_t i, std::uint8_t flag) const { return (m_items[i].flags & flag) != 0; }
    // The entry as the listing showed it, on the volume of the listed folder.
    FileIdentity identity(std::size_t i) const {
        return {m_volume, m_items[i].object, m_items[i].kind};
    }
    void setVolume(std::uint64_t volume) { m_volume = volume; }

    // What the listing holds in memory, roughly.
    std::size_t bytes() const { return m_names.capacity() + m_items.capacity() * sizeof(Item); }

    void clear() {
        m_names.clear();
        m_items.clear();
        m_volume = 0;
    }
    // Room for `entries` more entries whose names take `nameBytes` in all, so that a
    // listing read in batches grows once per batch rather than entry by entry.
    void reserveMore(std::size_t entries, std::size_t nameBytes) {
        growFor(m_items, m_items.size() + entries);
        growFor(m_names, m_names.size() + nameBytes);
    }
    void add(std::string_view name, std::uint8_t flags, std::uint64_t object = 0,
             FileKind kind = FileKind::Unrecorded) {
        m_items.push_back({static_cast<std::uint32_t>(m_names.size()),
                           static_cast<std::uint32_t>(name.size()), flags, kind, object});
        m_names.append(name);
    }

private:
    // Grows by at least half as much again, so a huge folder's batches copy what came
    // before only a few times.
    template <class Container> static void growFor(Container& container, std::size_t needed) {
        if (needed > container.capacity())
            container.reserve(std::max(needed, container.capacity() + container.capacity() / 2));
    }
    struct Item {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint8_t flags;
        FileKind kind;
        std::uint64_t object;
    };
    std::string m_names;
    std::vector<Item> m_items;
    std::uint64_t m_volume = 0;
};

// An entry costs microseconds to list (under Wine about ten), so a batch is a few
// milliseconds.
inline constexpr std::size_t kFolderReadBatch = 512;

class Folder {
public:
    // Opens a folder named by a full path (the top of a walk). Links in the path are
    // followed, as the user named them. Fails with the system's reason when it can't be
    // entered, and with no reason (code 0) when it lies on a pseudo file system (proc,
    // sysfs, ...), which is never entered.
    static Result<Folder> open(const std::string& path);

    // Opens the sub-folder `name` of this folder without following a symbolic link.
    // Fails with the system's reason when it can't be entered, and with no reason when
    // it lies on a pseudo file system or, with stayOnVolume, on another volume than this
    // folder.
    Result<Folder> openChild(std::string_view name, bool stayOnVolume) const;

    // Reads every entry once. An error part-way keeps what was read before it and
    // reports the system's reason. betweenBatches, when set, is called after every
    // kFolderReadBatch entries, so a window can take its input while a huge folder is
    // listed; a smaller folder is read without a call. When it answers false the read
    // ends there, keeping what it has: the rest is no longer wanted.
    Status read(FolderEntries& out, const std::function<bool()>& betweenBatches = {}) const;

    Folder(Folder&&) noexcept;
    Folder& operator=(Folder&&) noexcept;
    ~Folder();

    struct Native;

private:
    explicit Folder(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};

// How many threads may open and read one walk's folders at once: each holds handles, and
// the walk's handles stay within what it may hold.
std::size_t folderReadersLimit();

// Joins a folder and a name with exactly one separator, also at a volume root.
std::string joinPath(std::string_view folder, std::string_view name);
// The same in place: appends the separator (unless `path` ends in one) and the name.
void appendToPath(std::string& path, std::string_view name);

// The separator of the platform's paths.
char pathSeparator();

} // namespace pellmora::platform
