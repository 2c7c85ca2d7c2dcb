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
        {{"d:\\", VolumeKind::Optical, "", ""}, "d:"},
        {{"a:\\", VolumeKind::Removable, "FLOPPY", ""}, "a:"},
        {{"z:\\", VolumeKind::Network, "", "\\\\server\\share"}, "z: \\\\server\\share"},
    };
    for (const auto& c : cases) EXPECT_EQ(volumeItemText(c.volume), c.text) << c.text;
}

} // namespace
} // namespace pellmora::platform
