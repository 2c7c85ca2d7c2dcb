#pragma once
// What the search reads from and writes to the window. The window implements it with
// its widgets; tests use a recording fake.
#include "platform/file_identity.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pellmora::search {

class SearchHost {
public:
    virtual std::string maskEditText() = 0; // the typed masks, read at every folder pass
    virtual std::size_t builtinMaskCount() = 0;
    virtual std::string builtinMaskText(std::size_t index) = 0;
    virtual bool builtinMaskChecked(std::size_t index) = 0;
    virtual bool stopRequested() = 0;
    virtual void setStatus(std::string_view text) = 0;
    virtual void appendFound(std::string_view path) = 0;
    // appendFound with the identity the listing gave the file, for a host that removes it
    // later: the removal takes only that very object.
    virtual void appendListed(std::string_view path, const platform::FileIdentity& identity) {
        (void)identity;
        appendFound(path);
    }
    // The mask whose hits in the folder under way come next, for a host that says which
    // mask listed a file.
    virtual void maskStarted(std::string_view mask) { (void)mask; }
    // Dispatches every queued window event; nested commands run inside it.
    virtual void processPendingEvents() = 0;
    // The walk waits for a folder that worker threads are reading: the window takes its
    // input meanwhile, as it would between a huge folder's batches. When and how often
    // depends on the disk, so it is a call of its own, outside the walk's set sequence.
    virtual void whileWaiting() { processPendingEvents(); }
    // A folder of the walk that could not be opened or read, and the system's reason. The
    // walk goes on without it (or with what was read of it).
    virtual void folderError(std::string_view path, std::string_view reason) {
        (void)path;
        (void)reason;
    }

protected:
    ~SearchHost() = default;
};

} // namespace pellmora::search
