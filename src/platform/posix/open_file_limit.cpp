#include "platform/open_file_limit.h"

#include <sys/resource.h>

namespace pellmora::platform {

void raiseOpenFileLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit); // nothing lost if refused: the walk needs few handles
}

} // namespace pellmora::platform
