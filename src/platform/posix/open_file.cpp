#include "platform/open_file.h"

namespace pellmora::platform {

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

} // namespace pellmora::platform
