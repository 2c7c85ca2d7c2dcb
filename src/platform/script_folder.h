#pragma once
// Where Clear system can put its cleanup script: beside the executable where that folder
// is fit to hold it, else in the user's own folder for it.
#include <optional>
#include <string>

namespace pellmora::platform {

// True when the script may go into folder: a folder of this process's user or root,
// writable by nobody else, not one of the system's static folders (/usr, /opt, /bin,
// /sbin: an installed program keeps no data beside itself), and one this process may
// create a file in (a read-only file system refuses even the superuser).
// Windows: always true; the create itself refuses a folder that is a reparse point.
bool canHoldScript(const std::string& folder);

// The user's own folder for the script, made where missing and closed to others (0700);
// nothing where it can't be had, or where the platform keeps the script only beside the
// executable (Windows). Linux: ${XDG_STATE_HOME:-~/.local/state}/pellmora, a relative
// XDG_STATE_HOME counting as unset.
std::optional<std::string> userScriptFolder();

} // namespace pellmora::platform
