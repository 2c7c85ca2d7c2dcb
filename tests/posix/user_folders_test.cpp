// The user's folders under every shape of HOME and the XDG variables: only full paths
// count, and without a usable HOME the account's home folder stands in.
#include "platform/posix/user_folders.h"

#include "posix/scoped_env.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

using test::ScopedEnv;

// The passwd home folder of the real uid, which is the fallback the code under test is expected to
// use; it is empty when the user database has no entry.
std::string accountHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_dir : "";
}

// Only a value starting with / counts, and trailing slashes are dropped but / itself is kept. An
// unset, empty, relative, ./ or ~ form falls back to the account's home.
TEST(UserFolders, HomeIsAFullPathOrTheAccountsHome) {
    const std::string account = accountHome();
    ASSERT_FALSE(account.empty());
    // clang-format off
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/h", "/h"},         {"/h//", "/h"},        {"/", "/"},
        {std::nullopt, account}, {"", account},      {"h", account},
        {"./h", account},     {"~/h", account},
    };
    // clang-format on
    for (const auto& [home, expected] : cases) {
        ScopedEnv env("HOME", home);
        EXPECT_EQ(homeFolder(), expected) << (home ? *home : "(unset)");
    }
}

// An XDG value counts only as a full path with any trailing slash dropped. Otherwise the folder is
// the home plus .local/share, .config, .cache or .local/state, and HOME is resolved as in the test
// above. So a relative HOME uses the account's home, and HOME=/ gives /.local/share.
TEST(UserFolders, EachXdgFolderIsAFullPathOrFallsBackUnderTheHome) {
    const std::string account = accountHome();
    struct Case {
        UserFolder which;
        const char* variable;
        std::optional<std::string> value;
        std::optional<std::string> home;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {UserFolder::DataHome, "XDG_DATA_HOME", "/x/data", "/h", "/x/data"},
        {UserFolder::DataHome, "XDG_DATA_HOME", "/x/data/", "/h", "/x/data"},
        {UserFolder::DataHome, "XDG_DATA_HOME", std::nullopt, "/h", "/h/.local/share"},
        {UserFolder::DataHome, "XDG_DATA_HOME", "", "/h", "/h/.local/share"},
        {UserFolder::DataHome, "XDG_DATA_HOME", "data", "/h", "/h/.local/share"},
        {UserFolder::DataHome, "XDG_DATA_HOME", "data", "relative", account + "/.local/share"},
        {UserFolder::DataHome, "XDG_DATA_HOME", std::nullopt, std::nullopt, account + "/.local/share"},
        {UserFolder::DataHome, "XDG_DATA_HOME", std::nullopt, "/", "/.local/share"},
        {UserFolder::ConfigHome, "XDG_CONFIG_HOME", "/x/config", "/h", "/x/config"},
        {UserFolder::ConfigHome, "XDG_CONFIG_HOME", "config", "/h", "/h/.config"},
        {UserFolder::ConfigHome, "XDG_CONFIG_HOME", std::nullopt, "", account + "/.config"},
        {UserFolder::CacheHome, "XDG_CACHE_HOME", "/x/cache", "/h", "/x/cache"},
        {UserFolder::CacheHome, "XDG_CACHE_HOME", "", "/h/", "/h/.cache"},
        {UserFolder::StateHome, "XDG_STATE_HOME", "/x/state", "/h", "/x/state"},
        {UserFolder::StateHome, "XDG_STATE_HOME", "../state", "/h", "/h/.local/state"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both guards end with the loop pass, restoring the variables so no case leaks into the
        // next.
        ScopedEnv variable(c.variable, c.value);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userFolder(c.which), c.expected)
            << c.variable << "=" << c.value.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

} // namespace
} // namespace pellmora::platform
