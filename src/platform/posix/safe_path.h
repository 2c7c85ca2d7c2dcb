#pragma once
// Opening the folder that holds a listed path without following a symbolic link in any of
// its folders, so a link planted in the path can never redirect a delete or a trash move.
#include "platform/result.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace pellmora::platform {

// An owned file descriptor, closed with the object.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();

private:
    int m_fd = -1;
};

// A path cut into its folder names and last name. Empty separators count as one; a path
// holding "." or "..", ending in a separator, holding a NUL byte or without a name is
// refused (`valid` false).
struct PathParts {
    bool valid = false;
    bool absolute = false;
    std::vector<std::string> folders;
    std::string name;
};
PathParts splitPath(const std::string& path);

// The opened folders of a path, from "/" (or the current folder) down to the parent of
// the last name. Only the parent is kept unless the whole chain is asked for.
struct OpenedParent {
    std::vector<UniqueFd> levels; // the parent last; with the chain, the start folder first
    std::vector<dev_t> devices;   // the device of each level, filled with the chain
    std::string name;

    int parentFd() const { return levels.back().get(); }
};

// Opens each folder with O_NOFOLLOW; fails when a folder is missing, not a folder, or a
// symbolic link (ELOOP), or the path is refused by splitPath (EINVAL).
Status openParent(const std::string& path, bool keepChain, OpenedParent& out);

} // namespace pellmora::platform
