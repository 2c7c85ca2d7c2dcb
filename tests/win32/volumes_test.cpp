// The drive list: one entry per drive letter of a kind a drive picker shows.
#include "platform/volumes.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform {
namespace {

TEST(DriveList, LettersInOrderRootsWithBackslashItemTextsStartWithLetterAndColon) {
    const auto volumes = listVolumes();
    ASSERT_FALSE(volumes.empty());
    char previous = 0;
    bool sawC = false;
    const DWORD drives = ::GetLogicalDrives();
    for (const Volume& volume : volumes) {
        ASSERT_EQ(volume.root.size(), 3u) << volume.root;
        const char letter = volume.root[0];
        EXPECT_TRUE(letter >= 'a' && letter <= 'z') << volume.root;
        EXPECT_EQ(volume.root.substr(1), ":\\");
        // Strictly greater proves both ascending order and no repeated letter. previous starts at
        // 0, so the first letter always passes.
        EXPECT_GT(letter, previous);
        // Bit 0 of the GetLogicalDrives mask is drive A, so 'c' checks bit 2.
        EXPECT_TRUE(drives & (1u << (letter - 'a'))) << volume.root;
        previous = letter;
        const std::string text = volumeItemText(volume);
        EXPECT_EQ(text.substr(0, 2), volume.root.substr(0, 2));
        // The item text may be just the letter and colon. Anything longer must be separated from
        // them by a space.
        if (text.size() > 2) {
            EXPECT_EQ(text[2], ' ') << text;
        }
        if (letter == 'c') {
            sawC = true;
            EXPECT_EQ(volume.kind, VolumeKind::Fixed);
        }
    }
    EXPECT_TRUE(sawC);
}

TEST(DriveList, VolumeRootOfAPathIsItsDriveRootAsTheListNamesIt) {
    // An upper-case letter comes back lower-case, and the path need not exist.
    EXPECT_EQ(volumeRootOf("C:\\windows\\system32"), "c:\\");
    EXPECT_EQ(volumeRootOf("c:\\no\\such\\file.tmp"), "c:\\");
    EXPECT_EQ(volumeRootOf("c:\\"), "c:\\");
}

} // namespace
} // namespace pellmora::platform
