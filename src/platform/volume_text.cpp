#include "platform/volumes.h"

#include "platform/text.h"

namespace pellmora::platform {

namespace {

// A drive root shows as "c:", without the separator its root ends in; "/" stays "/".
std::string shownRoot(const std::string& root) {
    if (root.size() > 1 && (root.back() == '\\' || root.back() == '/'))
        return root.substr(0, root.size() - 1);
    return root;
}

// A drive letter's root ("c:\" and so on), as the Windows drive list names them.
bool isDriveRoot(const std::string& root) {
    return root.size() == 3 && asciiLower(root[0]) >= 'a' && asciiLower(root[0]) <= 'z' &&
           root[1] == ':' && root[2] == '\\';
}

} // namespace

std::string volumeItemText(const Volume& volume) {
    const std::string root = shownRoot(volume.root);
    switch (volume.kind) {
    case VolumeKind::Removable: return root;
    case VolumeKind::Network: return volume.remote.empty() ? root : root + " " + volume.remote;
    default:
        // A drive shows its label's brackets also when it has no label ("c: []"), as the
        // Windows drive list does; a mount point has no such form to keep.
        if (volume.label.empty() && !isDriveRoot(volume.root)) return root;
        return root + " [" + volume.label + "]";
    }
}

} // namespace pellmora::platform
