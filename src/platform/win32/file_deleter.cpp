#include "platform/file_ops.h"

namespace pellmora::platform {

// Each file is checked and removed on its own: the delete takes a path, not a folder.
struct FileDeleter::Held {};

FileDeleter::FileDeleter() = default;
FileDeleter::~FileDeleter() = default;

Status FileDeleter::deleteFile(const std::string& path) { return platform::deleteFile(path); }

} // namespace pellmora::platform
