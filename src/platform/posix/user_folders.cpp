/*
 * Finds the user's home folder and XDG folders, reading the environment first and, for home only,
 * the user database after it.
 */
#include "platform/posix/user_folders.h"

#include "platform/folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

std::optional<std::string> fullPath(const char* value) {
    if (!value || value[0] != '/') return std::nullopt;
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The account's home folder, as a login would have set HOME.
std::optional<std::string> passwdHome() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // Looks up the real user id; an entry that does not fit the 4096-byte buffer also yields
    // nothing.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return std::nullopt;
    return fullPath(found->pw_dir);
}

} // namespace

std::optional<std::string> homeFolder() {
    if (auto home = fullPath(std::getenv("HOME"))) return home;
    return passwdHome();
}

std::optional<std::string> userFolder(UserFolder which) {
    struct Rule {
        const char* variable;
        const char* underHome;
    };
    static constexpr Rule kRules[] = {
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
    };
    // The enum's value indexes this table, so the rows must stay in the enum's order.
    const Rule& rule = kRules[static_cast<int>(which)];
    if (auto folder = fullPath(std::getenv(rule.variable))) return folder;
    const std::optional<std::string> home = homeFolder();
    if (!home) return std::nullopt;
    return joinPath(*home, rule.underHome);
}

} // namespace pellmora::platform
