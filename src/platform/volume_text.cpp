#include "platform/volumes.h"

namespace pellmora::platform {

namespace {

// A drive root shows as "c:", without the separator its root ends in; "/" stays "/".
std::string shownRoot(const std::string& root) {
    if (root.size() > 1 && (root.back() == '\\' || root.back() == '/'))
        return root.substr(0, root.size() - 1);
    return root;
}

} // namespace

std::string volumeItemText(const Volume& volume) {
    const std::string root = shownRoot(volume.root);
    switch (volume.kind) {
    case VolumeKind::Removable: return root;
    case VolumeKind::Network: return volume.remote.empty() ? root : root + " " + volume.remote;
    default: return volume.label.empty() ? root : root + " [" + volume.label + "]";
    }
}

} // namespace pellmora::platform
