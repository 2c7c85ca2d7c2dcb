#include "platform/open_file.h"

#include "platform/win32/wide.h"

#include <cerrno>

namespace pellmora::platform {

std::FILE* openFile(const std::string& path, const char* mode) {
    const auto widePath = win32::toUtf16(path);
    const auto wideMode = win32::toUtf16(mode);
    if (!widePath || !wideMode) {
        errno = EINVAL;
        return nullptr;
    }
    return ::_wfopen(widePath->c_str(), wideMode->c_str());
}

} // namespace pellmora::platform
