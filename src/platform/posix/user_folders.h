#pragma once
// The user's own folders as the XDG base directory rules place them. A variable counts
// only when it holds a full path: an empty or relative value is ignored like an unset
// one, since it would name a folder under whatever the current folder happens to be.
#include <optional>
#include <string>

namespace pellmora::platform {

// HOME when it is a full path, else the account's home folder from the user database;
// nothing when neither gives one. Without trailing separators, except for "/" itself.
std::optional<std::string> homeFolder();

enum class UserFolder {
    DataHome,   // XDG_DATA_HOME, else ~/.local/share
    ConfigHome, // XDG_CONFIG_HOME, else ~/.config
    CacheHome,  // XDG_CACHE_HOME, else ~/.cache
    StateHome,  // XDG_STATE_HOME, else ~/.local/state
};

// The folder, whether it exists or not; nothing without a home folder to fall back on.
std::optional<std::string> userFolder(UserFolder which);

} // namespace pellmora::platform
