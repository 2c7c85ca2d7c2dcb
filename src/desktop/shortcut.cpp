#include "desktop/shortcut.h"

#include "lang/rows.h"
#include "platform/desktop_folder.h"

namespace pellmora::desktop {

// The description is the product's name in the language in force, fetched here anew.
void CreateDesktopShortcut(const std::string& target, const std::string& name) {
    platform::placeDesktopShortcut(target, name, lang::LangText(lang::Row::AppName));
}

} // namespace pellmora::desktop
