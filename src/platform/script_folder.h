#pragma once
// Where Clear system can put its cleanup script when the executable's folder takes no new
// file, as for a program installed in a system folder and run by an ordinary user.
#include <optional>
#include <string>

namespace pellmora::platform {

// True when this process may create a file in folder as the create would be judged: the
// effective user's rights, and a read-only file system refuses even the superuser.
// Windows: always true, the create itself reports a refusal.
bool canCreateFilesIn(const std::string& folder);

// The user's own folder for the script, made where missing and closed to others (0700);
// nothing where it can't be had, or where the platform keeps the script only beside the
// executable (Windows). Linux: ${XDG_STATE_HOME:-~/.local/state}/pellmora, a relative
// XDG_STATE_HOME counting as unset.
std::optional<std::string> userScriptFolder();

} // namespace pellmora::platform
