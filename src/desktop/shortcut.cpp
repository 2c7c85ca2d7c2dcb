#include "desktop/shortcut.h"

namespace pellmora::desktop {

// The desktop entry writer comes with the desktop integration; until then nothing is
// written.
void CreateDesktopShortcut(const std::string&, const std::string&) {}

} // namespace pellmora::desktop
