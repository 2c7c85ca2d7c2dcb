#include "desktop/shortcut.h"

#include "lang/language.h"
#include "platform/desktop_folder.h"

namespace pellmora::desktop {

// The description is the product's name in the language in force, fetched here anew.
void CreateDesktopShortcut(const std::string& target, const std::string& name) {
    platform::placeDesktopShortcut(target, name, lang::LangText(1));
}

} // namespace pellmora::desktop
