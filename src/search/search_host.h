#pragma once
// What the search reads from and writes to the window. The window implements it with
// its widgets; tests use a recording fake.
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
