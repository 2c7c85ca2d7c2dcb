/*
 * Picks the cleanup script's path: beside the executable when that folder can hold it, else in the
 * user's own script folder, else beside the executable still.
 */
#include "removal/script_place.h"

#include "platform/folder.h"
#include "platform/script_folder.h"

namespace pellmora::removal {

std::string cleanupScriptPath(const std::string& executable, ScriptPlatform platform) {
    const std::string beside = scriptPathBeside(executable, platform);
    const std::string_view name = cleanupScriptName(platform);
    // Taking the name off leaves the folder with its trailing separator, or an empty string for a
    // bare executable name, which is checked as ".".
    const std::string folder = beside.substr(0, beside.size() - name.size());
    if (platform::canHoldScript(folder.empty() ? "." : folder)) return beside;
    if (const auto own = platform::userScriptFolder()) return platform::joinPath(*own, name);
    return beside;
}

} // namespace pellmora::removal
