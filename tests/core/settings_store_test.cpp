// What ReadRegString and WriteRegString make of the store, the same on every platform.
#include "lang/settings_store.h"

#include "core/scratch_store.h"
#include "platform/registry.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pellmora::lang {
namespace {

using platform::RegValue;
using namespace std::string_literals;

// Each test gets its own scratch store. The key under test lies below that store's base.
class SettingsStore : public ::testing::Test {
protected:
    // Declared before key on purpose: key's initializer reads store.base(), and members are built
    // in declaration order.
    test::ScratchStore store;
    const std::string key = store.base() + "\\Microsoft\\IEX";
};

// Lowercases ASCII letters only, so bytes above 127 pass through unchanged. The tests use it to
// show that names and paths match regardless of case.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

TEST_F(SettingsStore, WrittenStringsReadBackAndCarryOneNul) {
    // Covers the empty string, UTF-8, bytes that are not UTF-8, and quotes, a backslash and a
    // newline. Each one must come back byte for byte.
    const std::string values[] = {"20000", "", "\xe6\x97\xa5\xe6\x9c\xac", "\xff\xfe",
                                  "a \"b\" \\c\nd"};
    for (const auto& value : values) {
        WriteRegString("BeginStr", value, "\\" + key);
        // Reads back with a lowercased name and key, and without the leading separator the write
        // used.
        EXPECT_EQ(ReadRegString("beginstr", lower(key)), value);
        const auto opened = platform::RegistryKey::openForRead(key);
        ASSERT_TRUE(opened);
        const auto stored = opened->query("BeginStr");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, platform::kRegSz);
        // The store holds the text plus exactly one terminating NUL, so "20000" is kept as six
        // bytes.
        EXPECT_EQ(stored->data, value + '\0');
    }
}

TEST_F(SettingsStore, ReadsEachKindOfStoredValue) {
    struct Case {
        const char* what;
        const char* name;
        RegValue value;
        std::string result;
        const char* error = nullptr;
    };
    // clang-format off
    const Case cases[] = {
        {"string", "BeginStr", {platform::kRegSz, "20000\0"s}, "20000"},
        {"name in another case", "beginSTR", {platform::kRegSz, "20000\0"s}, "20000"},
        {"NUL inside", "BeginStr", {platform::kRegSz, "ab\0cd\0"s}, "ab"},
        {"expandable, unexpanded", "BeginStr", {platform::kRegExpandSz, "%HOME%\\x\0"s}, "%HOME%\\x"},
        {"string without its NUL", "BeginStr", {platform::kRegSz, "ab"}, "ab"},
        {"empty string data", "BeginStr", {platform::kRegSz, ""}, ""},
        {"empty data of another type", "BeginStr", {platform::kRegDword, ""}, ""},
        {"another value only", "Other", {platform::kRegSz, "x\0"s}, ""},
        {"DWORD", "BeginStr", {platform::kRegDword, "\x20\x4e\0\0"s}, "", "Invalid data type for 'BeginStr'"},
        {"binary", "BeginStr", {platform::kRegBinary, "2\0"s}, "", "Invalid data type for 'BeginStr'"},
        {"multi-string", "BeginStr", {platform::kRegMultiSz, "a\0\0"s}, "", "Invalid data type for 'BeginStr'"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A fresh store per case keeps one case's planted value from reaching the next.
        test::ScratchStore own;
        const std::string caseKey = own.base() + "\\Microsoft\\IEX";
        own.plant(caseKey, c.name, c.value);
        try {
            // A returned value passes only when the case expects no error. A thrown RegistryError
            // must carry the expected message, and "(no error)" makes an unexpected throw fail
            // with its text shown.
            EXPECT_EQ(ReadRegString("BeginStr", "\\" + caseKey), c.result) << c.what;
            EXPECT_EQ(c.error, nullptr) << c.what;
        } catch (const RegistryError& error) {
            EXPECT_STREQ(error.what(), c.error ? c.error : "(no error)") << c.what;
        }
    }
}

TEST_F(SettingsStore, KeyPathsDropOneLeadingSeparatorAndIgnoreCase) {
    // The path cases show that one leading separator is optional, that two name no key and read as
    // empty, and that the parent key, which lacks the value, reads as empty.
    store.plant(key, "BeginStr", {platform::kRegSz, "20000\0"s});
    // clang-format off
    const std::pair<std::string, const char*> cases[] = {
        {"\\" + key, "20000"}, {key, "20000"}, {"\\" + lower(key), "20000"},
        {"\\\\" + key, ""},    {"\\" + store.base() + "\\Microsoft", ""},
    };
    // clang-format on
    for (const auto& [path, result] : cases)
        EXPECT_EQ(ReadRegString("BeginStr", path), result) << path;

    // A write to a path that names no key returns without throwing.
    WriteRegString("BeginStr", "10000", "\\\\" + key); // no such key: nothing said
    // A name in another case overwrites the existing value instead of adding a second one, as the
    // read under the original name shows.
    WriteRegString("BEGINSTR", "30000", lower(key));
    EXPECT_EQ(ReadRegString("BeginStr", key), "30000");
}

TEST_F(SettingsStore, ReadingCreatesNoKeyWritingCreatesEveryMissingOne) {
    const std::string deep = store.base() + "\\A\\B\\C";
    // Reading a missing nested key gives an empty string and must create nothing on the way.
    EXPECT_EQ(ReadRegString("BeginStr", "\\" + deep), "");
    EXPECT_FALSE(store.hasKey(store.base() + "\\A"));
    // One write creates every missing key on the path: A, then B, then C.
    WriteRegString("BeginStr", "20000", "\\" + deep);
    EXPECT_TRUE(store.hasKey(store.base() + "\\A"));
    EXPECT_TRUE(store.hasKey(deep));
    EXPECT_EQ(ReadRegString("BeginStr", deep), "20000");
}

} // namespace
} // namespace pellmora::lang
