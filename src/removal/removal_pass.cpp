#include "removal/removal_pass.h"

#include "lang/rows.h"
#include "platform/file_ops.h"

#include <exception>

namespace pellmora::removal {

bool RecycleFile(const std::string& path) { return platform::moveToTrash(path).ok(); }

namespace {

// One entry. The words are fetched for each file, in the language in force then.
void removeEntry(RemovalHost& host, RemovalMode mode, FileRemover& remover, std::size_t index) {
    const std::string path = host.foundText(index);
    if (mode == RemovalMode::Checked && !host.foundChecked(index)) {
        host.appendScratch(path);
        return;
    }
    const platform::FileIdentity listed = host.foundIdentity(index);
    const DeleteOutcome deleted = remover.deleteListed(path, listed);
    if (deleted == DeleteOutcome::Deleted) {
        host.foundRemoved(index);
        host.setStatus(lang::LangText(lang::Row::Delete) + path +
                       lang::LangText(lang::Row::Succeeded));
        return;
    }
    // Another object under the listed name is neither deleted nor sent to the trash.
    if (deleted == DeleteOutcome::Failed && remover.recycleListed(path, listed)) {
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
        try {
            removeEntry(host, mode, remover, i);
        } catch (const std::exception&) {
            // An entry that can't be handled (a host's list shrank meanwhile) is passed over.
        }
        host.processPendingEvents();
    }
    host.foundFromScratch();
    host.clearScratch();
    if (mode == RemovalMode::All) host.setDeleteAllEnabled(true);
}

} // namespace pellmora::removal
