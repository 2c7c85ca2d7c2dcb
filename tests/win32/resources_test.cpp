// The executable's own resources: the string table as the system's string lookup reads
// it, the version block and the icon.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace pellmora {
namespace {

std::string ownPath() {
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

TEST(StringResource, TheSystemsLookupReadsTheTableWithTrailingBlanksKept) {
    char text[64] = {};
    HINSTANCE self = ::GetModuleHandleA(nullptr);
    ASSERT_EQ(::LoadStringA(self, 20009, text, sizeof text), 8);
    EXPECT_STREQ(text, "Del All ");
    EXPECT_GT(::LoadStringA(self, 10013, text, sizeof text), 0);
    EXPECT_EQ(std::string(text).substr(std::string(text).size() - 5), "&L=cn");
    EXPECT_EQ(::LoadStringA(self, 20014, text, sizeof text), 0);
}

class VersionBlock : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = ownPath();
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        m_block.resize(size);
        ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, m_block.data()));
    }
    // Nothing for a value the block doesn't hold.
    std::optional<std::string> value(const std::string& name) {
        void* text = nullptr;
        UINT length = 0;
        const std::string query = "\\StringFileInfo\\080403a4\\" + name;
        if (!::VerQueryValueA(m_block.data(), query.c_str(), &text, &length)) return std::nullopt;
        return length == 0 ? std::string() : std::string(static_cast<const char*>(text));
    }
    std::vector<char> m_block;
};

TEST_F(VersionBlock, ChineseStringBlockWithTheTranslationAndVersions) {
    const std::pair<const char*, const char*> values[] = {
        {"FileVersion", "2.4.0.0"},  {"ProductVersion", "2.1.0.0"}, {"FileDescription", "Pellmora"},
        {"ProductName", "Pellmora"}, {"CompanyName", "Pellmora"},
    };
    for (const auto& [name, expected] : values) EXPECT_EQ(value(name), expected) << name;
    for (const char* empty :
         {"InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename", "Comments"})
        EXPECT_EQ(value(empty).value_or("(missing)"), "") << empty;

    void* data = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(m_block.data(), "\\VarFileInfo\\Translation", &data, &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(static_cast<const WORD*>(data)[0], 0x0804);
    EXPECT_EQ(static_cast<const WORD*>(data)[1], 936);

    ASSERT_TRUE(::VerQueryValueA(m_block.data(), "\\", &data, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020004u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020004u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ProgramIcon, EightImagesInThreeSizesAndThreeColourDepths) {
    HMODULE self = ::GetModuleHandleA(nullptr);
    HRSRC group = ::FindResourceA(self, "MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const auto* header = static_cast<const BYTE*>(::LockResource(::LoadResource(self, group)));
    ASSERT_NE(header, nullptr);
    const auto word = [](const BYTE* at) { return at[0] | at[1] << 8; };
    const int count = word(header + 4); // idCount after idReserved and idType
    // Each 14-byte entry starts with its width; its bits per pixel stand at offset 6.
    std::vector<std::pair<int, int>> images; // width, bits per pixel
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = header + 6 + i * 14;
        images.emplace_back(entry[0], word(entry + 6));
    }
    std::sort(images.begin(), images.end());
    const std::vector<std::pair<int, int>> designed{{16, 4}, {16, 8},  {16, 32}, {32, 4},
                                                    {32, 8}, {32, 32}, {48, 8},  {48, 32}};
    EXPECT_EQ(images, designed);
    for (int size : {16, 32, 48}) {
        HICON icon = static_cast<HICON>(::LoadImageA(self, "MAINICON", IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        if (icon) ::DestroyIcon(icon);
    }
}

} // namespace
} // namespace pellmora
