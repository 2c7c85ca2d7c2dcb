#include "platform/set_aside_store.h"

#include <utility>

namespace pellmora::platform {
namespace {

// Only the user-interface thread reads and writes settings.
std::vector<SetAsideStore>& notes() {
    static std::vector<SetAsideStore> pending;
    return pending;
}

} // namespace

void noteSetAsideStore(SetAsideStore store) { notes().push_back(std::move(store)); }

std::vector<SetAsideStore> takeSetAsideStores() { return std::exchange(notes(), {}); }

} // namespace pellmora::platform
