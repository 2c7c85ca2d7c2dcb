// The long paths the back end hands to the system: every name as given, its trailing dots
// and spaces included; "." and ".." resolved or refused; devices and streams refused.
#include "platform/win32/long_path.h"

#include "win32/wine.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform::win32 {
namespace {

// Marks a case toLongPath must refuse; the expected plain form can't serve for this, since "" is
// also a legitimate expected value for accepted paths with no Win32 form.
constexpr const char* kNone = nullptr;

TEST(LongPath, FullPathsKeepEveryNameAsGiven) {
    const struct {
        const char* path;
        DotNames dots;
        const char* longPath; // kNone: refused
        // A volume path such as "\\?\Volume{...}\x" has no drive or share spelling, so its plain
        // form is "".
        const char* plain;    // its Win32 form; "" where it has none
    } cases[] = {
        {"C:\\a\\b.tmp", DotNames::Refuse, "\\\\?\\C:\\a\\b.tmp", "C:\\a\\b.tmp"},
        {"c:/a//b/", DotNames::Refuse, "\\\\?\\c:\\a\\b", "c:\\a\\b"},
        {"C:\\a\\report.doc.", DotNames::Refuse, "\\\\?\\C:\\a\\report.doc.", "C:\\a\\report.doc."},
        {"C:\\sub \\x. .", DotNames::Refuse, "\\\\?\\C:\\sub \\x. .", "C:\\sub \\x. ."},
        {"C:\\...\\x", DotNames::Refuse, "\\\\?\\C:\\...\\x", "C:\\...\\x"},
        {"C:\\a\\.\\b\\..\\c", DotNames::Resolve, "\\\\?\\C:\\a\\c", "C:\\a\\c"},
        {"C:\\a\\.\\b\\..\\c", DotNames::Refuse, kNone, ""},
        {"C:\\a\\..", DotNames::Refuse, kNone, ""},
        {"C:\\..\\..", DotNames::Resolve, "\\\\?\\C:\\", "C:\\"},
        {"\\\\server\\share\\x", DotNames::Refuse, "\\\\?\\UNC\\server\\share\\x",
         "\\\\server\\share\\x"},
        {"//server/share/x", DotNames::Refuse, "\\\\?\\UNC\\server\\share\\x",
         "\\\\server\\share\\x"},
        {"\\\\server", DotNames::Refuse, kNone, ""},
        {"\\\\?\\C:\\x.", DotNames::Refuse, "\\\\?\\C:\\x.", "C:\\x."},
        {"\\\\?\\UNC\\server\\share\\x ", DotNames::Refuse, "\\\\?\\UNC\\server\\share\\x ",
         "\\\\server\\share\\x "},
        {"\\\\?\\Volume{0f1e}\\x", DotNames::Refuse, "\\\\?\\Volume{0f1e}\\x", ""},
        {"\\\\?\\GLOBALROOT\\Device\\x", DotNames::Refuse, kNone, ""},
        {"\\\\.\\C:\\x", DotNames::Refuse, kNone, ""},
        {"//?/UNC/server/share/x", DotNames::Refuse, kNone, ""},
        {"\\\\.\\pipe\\x", DotNames::Refuse, kNone, ""},
        {"C:\\a\\b.tmp:stream", DotNames::Refuse, kNone, ""},
        {"C:\\a\\\xFF.tmp", DotNames::Refuse, kNone, ""},
        {"", DotNames::Resolve, kNone, ""},
    };
    for (const auto& c : cases) {
        const auto path = toLongPath(c.path, c.dots);
        // ASSERT ends the test at the first case accepted or refused wrongly, so the text checks
        // never read an empty result.
        ASSERT_EQ(path.has_value(), c.longPath != kNone) << c.path;
        if (!path) continue;
        EXPECT_EQ(path->text(), test::utf16(c.longPath)) << c.path;
        EXPECT_EQ(path->win32(), test::utf16(c.plain)) << c.path;
    }
}

// Relative paths resolve against the current folder from GetCurrentDirectoryW; "\x " keeps only
// its drive (the first two characters), and a drive-relative "C:x." uses that drive's own current
// folder, as GetFullPathNameW on "C:" reports it.
TEST(LongPath, RelativePathsStartWhereTheSystemSays) {
    wchar_t current[MAX_PATH * 4];
    // Fails on a zero return (the call failed), and requires more than a bare root such as "C:\".
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH * 4, current), 3u);
    const std::wstring here = current;
    wchar_t onDrive[MAX_PATH * 4];
    const wchar_t drive[] = {here[0], L':', L'\0'};
    ASSERT_GT(::GetFullPathNameW(drive, MAX_PATH * 4, onDrive, nullptr), 2u);
    const std::wstring driveFolder = onDrive;
    // Drops a trailing backslash so a root "C:\" and a folder "C:\work" both take "\x" with one
    // separator.
    const auto trimmed = [](std::wstring folder) {
        if (folder.back() == L'\\') folder.pop_back();
        return folder;
    };
    const struct {
        std::string path;
        std::wstring longPath;
    } cases[] = {
        {"x.tmp.", L"\\\\?\\" + trimmed(here) + L"\\x.tmp."},
        {"sub.\\..\\x", L"\\\\?\\" + trimmed(here) + L"\\x"},
        {"\\x ", L"\\\\?\\" + here.substr(0, 2) + L"\\x "},
        {std::string{static_cast<char>(here[0]), ':'} + "x.",
         L"\\\\?\\" + trimmed(driveFolder) + L"\\x."},
    };
    for (const auto& c : cases) {
        const auto path = toLongPath(c.path, DotNames::Resolve);
        ASSERT_TRUE(path) << c.path;
        EXPECT_EQ(path->text(), c.longPath) << c.path;
    }
}

} // namespace
} // namespace pellmora::platform::win32
