#include "platform/open_file_limit.h"

namespace pellmora::platform {

// Windows sets no per-process limit on open handles that the program could reach.
void raiseOpenFileLimit() {}

} // namespace pellmora::platform
