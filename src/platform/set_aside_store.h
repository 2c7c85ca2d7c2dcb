#pragma once
// A settings file that a write found it could not parse: the back end renames it aside,
// never deleting it, starts a fresh one and notes it here; the program shows the note.
// The Windows registry is never set aside, so there it stays empty.
#include <cstddef>
#include <string>
#include <vector>

namespace pellmora::platform {

struct SetAsideStore {
    std::string file;   // where the store was
    std::string keptAs; // where the unreadable file is now
    std::size_t line;   // the first line that broke the format, from 1
    std::string
        reason; // the limit that line passed ("a key path of more than 512 levels"), or empty
};

void noteSetAsideStore(SetAsideStore store);
// The notes since the last call, oldest first.
std::vector<SetAsideStore> takeSetAsideStores();

} // namespace pellmora::platform
