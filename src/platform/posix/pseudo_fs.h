#pragma once
// Pseudo file systems are kernel views (proc, sysfs, cgroup, ...), not storage: a walk
// never descends into one.

namespace pellmora::platform {

// True when the open folder `fd` lies on a pseudo file system. A RAM disk (tmpfs, ramfs)
// holds real files and is no pseudo file system; devtmpfs holds device nodes and is one.
bool isPseudoFileSystem(int fd);

} // namespace pellmora::platform
