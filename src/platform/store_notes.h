#pragma once
// What the settings back end did on its own that the user should hear of; the program
// shows each note in the status line. The Windows registry makes none.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace pellmora::platform {

// A settings file a write could not use as a hive: renamed aside, never deleted, and a
// fresh one started.
struct SetAsideStore {
    std::string file;   // where the store was
    std::string keptAs; // where the unusable file is now
    std::size_t line;   // the first line that broke the format, from 1; 0: the whole file
    std::string reason; // the limit it passed ("larger than 16 MiB"), or empty
};

// A write given up because another process held the store's lock all the time it waited.
struct UnsavedSetting {
    std::string lockFile;
    int waitedSeconds;
};

// A store passed over because a symbolic link on the way to its file belongs to someone
// other than the running user or root.
struct RefusedLink {
    std::string file; // the store's file
    std::string link; // the link not followed
    unsigned owner;   // its owner's user id
};

using StoreNote = std::variant<SetAsideStore, UnsavedSetting, RefusedLink>;

void noteStore(StoreNote note);
// The notes since the last call, oldest first.
std::vector<StoreNote> takeStoreNotes();

} // namespace pellmora::platform
