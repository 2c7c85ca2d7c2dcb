#include "removal/removal_pass.h"

#include "lang/rows.h"
#include "platform/file_ops.h"

#include <optional>
#include <stdexcept>

namespace pellmora::removal {

bool RecycleFile(const std::string& path) { return platform::moveToTrash(path).ok(); }

namespace {

struct Entry {
    std::string path;
    bool wanted = false; // to be removed
    platform::FileIdentity listed;
};

// The entry at index as the host holds it now; nothing when its list no longer reaches
// that far (a nested command shrank it): such an entry is passed over without a word. Only
// this read is guarded: the file operations report their failures as values, so anything
// else that is thrown is a fault, and goes to the window's error display.
std::optional<Entry> readEntry(RemovalHost& host, RemovalMode mode, std::size_t index) {
    try {
        Entry entry{host.foundText(index), true, {}};
        entry.wanted = mode == RemovalMode::All || host.foundChecked(index);
        if (entry.wanted) entry.listed = host.foundIdentity(index);
        return entry;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// One entry. The words are fetched for each file, in the language in force then.
void removeEntry(RemovalHost& host, FileRemover& remover, std::size_t index, const Entry& entry) {
    const std::string& path = entry.path;
    if (!entry.wanted) {
        host.appendScratch(path);
        return;
    }
    const DeleteOutcome deleted = remover.deleteListed(path, entry.listed);
    if (deleted == DeleteOutcome::Deleted) {
        host.foundRemoved(index);
        host.setStatus(lang::LangText(lang::Row::Delete) + path +
                       lang::LangText(lang::Row::Succeeded));
        return;
    }
    // Another object under the listed name is neither deleted nor sent to the trash.
    if (deleted == DeleteOutcome::Failed && remover.recycleListed(path, entry.listed)) {
        host.foundRemoved(index);
        return;
    }
    host.setStatus(lang::LangText(lang::Row::Delete) + path + lang::LangText(lang::Row::Failed));
    host.appendScratch(path);
}

} // namespace

void RemoveFiles(RemovalHost& host, RemovalMode mode) {
    SystemRemover remover;
    RemoveFiles(host, mode, remover);
}

void RemoveFiles(RemovalHost& host, RemovalMode mode, FileRemover& remover) {
    host.clearScratch();
    if (mode == RemovalMode::All) host.setDeleteAllEnabled(false);
    const std::size_t count = host.foundCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::optional<Entry> entry = readEntry(host, mode, i))
            removeEntry(host, remover, i, *entry);
        host.processPendingEvents();
    }
    host.foundFromScratch();
    host.clearScratch();
    if (mode == RemovalMode::All) host.setDeleteAllEnabled(true);
}

} // namespace pellmora::removal
