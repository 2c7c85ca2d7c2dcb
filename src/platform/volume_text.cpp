#include "platform/volumes.h"

namespace pellmora::platform {

std::string volumeItemText(const Volume& volume) {
    switch (volume.kind) {
    case VolumeKind::Removable:
        return volume.root;
    case VolumeKind::Network:
        return volume.remote.empty() ? volume.root : volume.root + " " + volume.remote;
    default:
        return volume.label.empty() ? volume.root : volume.root + " [" + volume.label + "]";
    }
}

} // namespace pellmora::platform
