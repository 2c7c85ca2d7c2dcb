#include "platform/result.h"

#include <cerrno>
#include <cstring>

namespace pellmora::platform {

std::string SystemError::message() const {
    if (notTheListedObject()) return "Not the file that was listed";
    return std::strerror(code);
}

// A failure always has a reason: a call that failed without setting errno says EIO.
SystemError lastSystemError() { return {errno != 0 ? errno : EIO}; }

} // namespace pellmora::platform
