#include "platform/store_notes.h"

#include <utility>

namespace pellmora::platform {
namespace {

// Only the user-interface thread reads and writes settings.
std::vector<StoreNote>& notes() {
    static std::vector<StoreNote> pending;
    return pending;
}

} // namespace

void noteStore(StoreNote note) { notes().push_back(std::move(note)); }

std::vector<StoreNote> takeStoreNotes() { return std::exchange(notes(), {}); }

} // namespace pellmora::platform
