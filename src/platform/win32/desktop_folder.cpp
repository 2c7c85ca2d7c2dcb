/*
 * Finds the user's desktop folder through the shell and saves a shortcut there, handing that
 * lookup to the shell-link writer as the folder to use.
 */
#include "platform/desktop_folder.h"

#include "platform/win32/shell_link.h"
#include "platform/win32/wide.h"

#include <shlobj.h>

namespace pellmora::platform {

std::optional<std::string> desktopFolder() {
    LPITEMIDLIST list = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list)) || !list)
        return std::nullopt;
    wchar_t path[MAX_PATH + 1] = {}; // the path limit and one more
    const BOOL found = ::SHGetPathFromIDListW(list, path);
    ::CoTaskMemFree(list);
    if (!found || path[0] == L'\0') return std::nullopt;
    return win32::toUtf8(path);
}

void placeDesktopShortcut(const std::string& target, const std::string& name,
                          const std::string& description) {
    win32::saveShellLink(CLSID_ShellLink, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         {target, name, description}, desktopFolder);
}

} // namespace pellmora::platform
