#include "platform/volumes.h"

#include <gtest/gtest.h>

namespace pellmora::platform {
namespace {

TEST(VolumeItemText, ShowsRemoteForNetworkLabelOtherwiseNothingForRemovable) {
    const struct {
        Volume volume;
        const char* text;
    } cases[] = {
        {{"/", VolumeKind::Fixed, "", ""}, "/"},
        {{"/home", VolumeKind::Fixed, "HOME", ""}, "/home [HOME]"},
        {{"/mnt/cd", VolumeKind::Optical, "DVD 2024", ""}, "/mnt/cd [DVD 2024]"},
        {{"/tmp", VolumeKind::RamDisk, "", ""}, "/tmp"},
        {{"/media/usb", VolumeKind::Removable, "STICK", ""}, "/media/usb"},
        {{"/mnt/nfs", VolumeKind::Network, "ignored", "server:/export"}, "/mnt/nfs server:/export"},
        {{"/mnt/smb", VolumeKind::Network, "", "//nas/share"}, "/mnt/smb //nas/share"},
        {{"/mnt/net", VolumeKind::Network, "", ""}, "/mnt/net"},
        // Drive roots show their letter and colon, which is all Search all reads of them.
        {{"c:\\", VolumeKind::Fixed, "SYSTEM", ""}, "c: [SYSTEM]"},
        // A drive without a label (or an empty optical drive) shows the brackets all the
        // same; a mount point without one shows nothing after its root.
        {{"c:\\", VolumeKind::Fixed, "", ""}, "c: []"},
        {{"d:\\", VolumeKind::Optical, "", ""}, "d: []"},
        {{"r:\\", VolumeKind::RamDisk, "", ""}, "r: []"},
        {{"a:\\", VolumeKind::Removable, "FLOPPY", ""}, "a:"},
        {{"z:\\", VolumeKind::Network, "", "\\\\server\\share"}, "z: \\\\server\\share"},
        {{"y:\\", VolumeKind::Network, "", ""}, "y:"},
        {{"b:\\", VolumeKind::Removable, "", ""}, "b:"},
    };
    for (const auto& c : cases) EXPECT_EQ(volumeItemText(c.volume), c.text) << c.text;
}

} // namespace
} // namespace pellmora::platform
