#include "desktop/shortcut.h"

#include "desktop/desktop_entry.h"
#include "platform/desktop_folder.h"
#include "platform/folder.h"

namespace pellmora::desktop {

// Linux: a desktop entry, <desktop>/<display name>.desktop. Whatever stands in the way
// (no desktop, a name or path the entry can't carry, a failed write) leaves it out
// without a word: the shortcut is a convenience, and start-up goes on.
void CreateDesktopShortcut(const std::string& target, const std::string& name) {
    const std::optional<DesktopEntry> entry = makeDesktopEntry(target, name);
    if (!entry) return;
    const std::optional<std::string> folder = platform::desktopFolder();
    if (!folder) return;
    platform::writeShortcutFile(platform::joinPath(*folder, entry->fileName), entry->text);
}

} // namespace pellmora::desktop
