#pragma once
// The removal pass behind Delete and Delete all: each listed file is deleted for good,
// or, where that fails, sent to the trash; the list is rebuilt from what stays.
#include "platform/file_ops.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pellmora::removal {

// What the pass reads from and writes to the window: the found-files list, the hidden
// scratch list that collects what stays, the status line and the event dispatch.
class RemovalHost {
public:
    // The entries the pass works on: the found list as it stood when the pass started. A
    // host whose found list can change during a dispatch keeps these as they were.
    virtual std::size_t foundCount() = 0;
    // Both throw std::out_of_range when index lies past the end: the pass passes it over.
    virtual std::string foundText(std::size_t index) = 0;
    virtual bool foundChecked(std::size_t index) = 0;
    // What the entry's file was when it was listed: only that object is removed. Unrecorded
    // where the host keeps none.
    virtual platform::FileIdentity foundIdentity(std::size_t /*index*/) { return {}; }
    // The file of the entry at index was deleted or sent to the trash. Only a host whose
    // found list can change during a dispatch needs to know.
    virtual void foundRemoved(std::size_t /*index*/) {}
    virtual void clearScratch() = 0;
    virtual void appendScratch(std::string_view text) = 0;
    // The found list becomes the scratch list's entries, one for one (a name holding a
    // line break stays one entry), each unchecked. A host whose found list was replaced
    // during the pass keeps the new list instead, less the files the pass removed.
    virtual void foundFromScratch() = 0;
    virtual void setStatus(std::string_view text) = 0;
    virtual void processPendingEvents() = 0;
    virtual void setDeleteAllEnabled(bool enabled) = 0;

protected:
    ~RemovalHost() = default;
};

enum class DeleteOutcome {
    Deleted,
    Failed,  // the trash may still take it
    Changed, // the path names another object than the one listed: left alone
};

// The two file operations, replaceable in tests.
class FileRemover {
public:
    virtual bool deleteFile(const std::string& path) = 0;
    // deleteFile of the object `listed` recorded, and of nothing else. A remover that
    // can't check an identity refuses every entry that has one.
    virtual DeleteOutcome deleteListed(const std::string& path,
                                       const platform::FileIdentity& listed) {
        if (listed.recorded()) return DeleteOutcome::Changed;
        return deleteFile(path) ? DeleteOutcome::Deleted : DeleteOutcome::Failed;
    }
    virtual bool recycleFile(const std::string& path) = 0;
    // recycleFile of the object `listed` recorded, after its delete failed. A remover whose
    // trash can check the identity moves nothing else.
    virtual bool recycleListed(const std::string& path, const platform::FileIdentity& /*listed*/) {
        return recycleFile(path);
    }

protected:
    ~FileRemover() = default;
};

// What a delete's status says of the pass's next step.
inline DeleteOutcome outcomeOf(const platform::Status& status) {
    if (status) return DeleteOutcome::Deleted;
    return status.error().notTheListedObject() ? DeleteOutcome::Changed : DeleteOutcome::Failed;
}

// Moves one file to the trash; true when it got there.
bool RecycleFile(const std::string& path);

// The system's own delete and trash for one pass: the folder of a deleted file stays
// open for the next file of the same folder, until the object ends.
class SystemRemover final : public FileRemover {
public:
    bool deleteFile(const std::string& path) override { return m_deleter.deleteFile(path).ok(); }
    DeleteOutcome deleteListed(const std::string& path,
                               const platform::FileIdentity& listed) override {
        return outcomeOf(m_deleter.deleteFile(path, listed));
    }
    bool recycleFile(const std::string& path) override { return RecycleFile(path); }
    bool recycleListed(const std::string& path, const platform::FileIdentity& listed) override {
        return platform::moveToTrash(path, listed).ok();
    }

private:
    platform::FileDeleter m_deleter;
};

enum class RemovalMode {
    Checked, // Delete: only entries whose check flag is set
    All,     // Delete all: every entry
};

// With a SystemRemover of its own.
void RemoveFiles(RemovalHost& host, RemovalMode mode);
void RemoveFiles(RemovalHost& host, RemovalMode mode, FileRemover& remover);

} // namespace pellmora::removal
