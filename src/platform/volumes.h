#pragma once
// The volumes a drive picker offers: mounted file systems of the kinds a drive can be
// (disk, removable, network, optical, RAM disk), never pseudo file systems.
#include <string>
#include <vector>

namespace pellmora::platform {

enum class VolumeKind { Removable, Fixed, Network, Optical, RamDisk };

struct Volume {
    std::string root; // the folder a walk of this volume starts at
    VolumeKind kind = VolumeKind::Fixed;
    std::string label;  // volume label, may be empty
    std::string remote; // network volumes: what they are connected to
};

// The machine's volumes, in the order a drive picker lists them.
std::vector<Volume> listVolumes();

// The root of the volume that holds `path` (a volume of listVolumes() or not).
std::string volumeRootOf(const std::string& path);

// A volume as the drive picker shows it: the root, then the remote of a network volume or
// the label in brackets ("/data [BACKUP]"), for a drive also an empty one ("c: []"); a
// removable volume shows its root only.
std::string volumeItemText(const Volume& volume);

} // namespace pellmora::platform
