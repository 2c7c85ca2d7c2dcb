/*
 * Tests the making of desktop entries in three stages. First come the text functions: Exec
 * quoting, entry-string escaping, UTF-8 checking and the whole entry text. Next is the desktop
 * folder's lookup through HOME, XDG_CONFIG_HOME and user-dirs.dirs. Last, CreateDesktopShortcut
 * writes real files. DesktopHome redirects the environment into a temporary tree under a tight
 * umask and undoes every change in TearDown. Shortcut adds a Desktop folder. The last test reads
 * each written entry back the way a launcher would (unescapeValue, then unquoteExec) and runs
 * desktop-file-validate when it is installed.
 */
#include "platform/posix/desktop_entry.h"

#include "core/test_tree.h"
#include "desktop/shortcut.h"
#include "platform/desktop_folder.h"
#include "posix/as_user.h"
#include "posix/scoped_env.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pellmora::desktop {
namespace {

namespace fs = std::filesystem;
using platform::escapeEntryString;
using platform::isValidUtf8;
using platform::makeDesktopEntry;
using platform::quoteExecArgument;
using test::TempTree;

// --- Pure text ---------------------------------------------------------------------------

TEST(ExecArgument, QuotesOnlyWhatTheCommandLineReservesAndDoublesPercent) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"/opt/pellmora/pellmora", "/opt/pellmora/pellmora"},
        {"/opt/日本語/a=b/pellmora", "/opt/日本語/a=b/pellmora"},
        {"/opt/100%/pellmora", "/opt/100%%/pellmora"},
        {"/opt/my apps/pellmora", "\"/opt/my apps/pellmora\""},
        {"/opt/it's/pellmora", "\"/opt/it's/pellmora\""},
        {"/opt/\"q\"/pellmora", "\"/opt/\\\"q\\\"/pellmora\""},
        {"/opt/$HOME/pellmora", "\"/opt/\\$HOME/pellmora\""},
        {"/opt/`x`/pellmora", "\"/opt/\\`x\\`/pellmora\""},
        {"/opt/a\\b/pellmora", "\"/opt/a\\\\b/pellmora\""},
        {"/opt/50% (new)/pellmora", "\"/opt/50%% (new)/pellmora\""},
        {"/opt/a\rb", "\"/opt/a\rb\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteExecArgument(c.in), c.out) << c.in;
    // Each reserved character, placed alone between "/x" and "y", must be enough to quote the
    // whole argument.
    for (const char reserved : std::string_view(" \t\n\"'\\><~|&;$*?#()`")) {
        const std::string quoted = quoteExecArgument(std::string("/x") + reserved + "y");
        EXPECT_TRUE(quoted.starts_with('"') && quoted.ends_with('"')) << quoted;
    }
}

TEST(EntryString, EscapesBackslashesLineBreaksAndOuterSpaces) {
    // Backslashes are doubled, and newline, tab and carriage return become \n, \t and \r. Only
    // leading and trailing spaces become \s; inner ones stay. The last case shows a quoted Exec
    // argument going through this second escaping, so each backslash doubles again.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Tamrix Cleaner", "Tamrix Cleaner"},
        {"日本語", "日本語"},
        {"  Pellmora ", "\\s\\sPellmora\\s"},
        {"  ", "\\s\\s"},
        {"a\\b", "a\\\\b"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\"/a b\\\\c\"", "\"/a b\\\\\\\\c\""}, // a quoted Exec argument: \\ becomes \\\\.
    };
    for (const auto& c : cases) EXPECT_EQ(escapeEntryString(c.in), c.out) << c.in;
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
    // The first list must all pass; it includes the empty string.
    for (const std::string text :
         {"", "Pellmora", "\xC3\xA9", "日本語", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(isValidUtf8(text)) << testing::PrintToString(text);
    // Truncated, bad continuation, stray continuation, invalid byte, overlong forms, a
    // surrogate, past U+10FFFF.
    for (const std::string text : {"\xC3", "a\xC3(", "\x80", "\xFF", "\xC0\x80", "\xE0\x80\xAF",
                                   "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(isValidUtf8(text)) << testing::PrintToString(text);
}

TEST(DesktopEntryText, WholeEntryForAPlainTarget) {
    // The display name's leading "/" is dropped for Name, Comment and the file name. Path is the
    // target's folder, and Icon is pellmora.svg in that same folder.
    const auto entry = makeDesktopEntry("/opt/pellmora/pellmora", "/Pellmora");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fileName, "Pellmora.desktop");
    EXPECT_EQ(entry->text, "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Version=1.4\n"
                           "Name=Pellmora\n"
                           "Comment=Pellmora\n"
                           "Exec=/opt/pellmora/pellmora\n"
                           "Path=/opt/pellmora\n"
                           "Icon=/opt/pellmora/pellmora.svg\n"
                           "Terminal=false\n"
                           "Categories=Utility;System;\n");
}

TEST(DesktopEntryText, FileNameIsTheDisplayNameWhateverSeparatorsLead) {
    // Any number of leading separators is stripped ("//Pellmora" gives Pellmora.desktop), a name
    // without one is taken as it is, and non-ASCII names are kept.
    const struct {
        std::string name, fileName;
    } cases[] = {
        {"/Pellmora", "Pellmora.desktop"},
        {"//Pellmora", "Pellmora.desktop"},
        {"Pellmora", "Pellmora.desktop"},
        {"/日本語 クリーナー", "日本語 クリーナー.desktop"},
    };
    for (const auto& c : cases) {
        const auto entry = makeDesktopEntry("/opt/p/pellmora", c.name);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->fileName, c.fileName);
    }
}

TEST(DesktopEntryText, NothingForWhatAnEntryCantCarry) {
    // Each case must yield no entry. The NUL case gives its length, 17, explicitly, because a
    // plain literal would end the string at the NUL.
    const struct {
        const char* what;
        std::string target, name;
    } cases[] = {
        {"empty display name", "/opt/p/pellmora", "/"},
        {"no name at all", "/opt/p/pellmora", ""},
        {"separator inside the name", "/opt/p/pellmora", "/Tools/Pellmora"},
        {"empty target", "", "/Pellmora"},
        {"relative target", "pellmora", "/Pellmora"},
        {"target names a folder", "/opt/p/", "/Pellmora"},
        {"target not UTF-8", "/opt/\xFF/pellmora", "/Pellmora"},
        {"name not UTF-8", "/opt/p/pellmora", "/Pell\xC3"},
        {"NUL in the target", std::string("/opt/a\0b/pellmora", 17), "/Pellmora"},
        {"control character", "/opt/a\x01/pellmora", "/Pellmora"},
        {"DEL in the name", "/opt/p/pellmora", "/Pell\x7F"},
    };
    // An empty result is what CreateDesktopShortcut relies on to write nothing (see
    // WritesNothingAndSaysNothingWhenItCant).
    for (const auto& c : cases) EXPECT_FALSE(makeDesktopEntry(c.target, c.name)) << c.what;
}

// --- Environment and files ---------------------------------------------------------------

// Points HOME and XDG_CONFIG_HOME into a fresh tree and puts everything back afterwards.
// The umask is tight so that a mode that depends on it shows.
class DesktopHome : public ::testing::Test {
protected:
    // The umask is set and the environment redirected before tree.make creates home/ and config/,
    // so every later path sits inside the tree. The old mask is kept so that TearDown can restore
    // it.
    void SetUp() override {
        m_oldMask = ::umask(077);
        setEnv("HOME", tree.path("home"));
        setEnv("XDG_CONFIG_HOME", tree.path("config"));
        tree.make({"home/", "config/"});
    }
    void TearDown() override {
        ::umask(m_oldMask);
        while (!m_env.empty()) m_env.pop_back(); // the latest first, so the oldest value wins
    }
    // A nullopt value unsets the variable. Each call stacks a new ScopedEnv, so setting the same
    // name again nests over the previous setting, and TearDown unwinds them all.
    void setEnv(const std::string& name, const std::optional<std::string>& value) {
        m_env.push_back(std::make_unique<test::ScopedEnv>(name, value));
    }
    // The names are sorted so that comparisons with an expected vector don't depend on the order
    // in which the directory lists them.
    std::vector<std::string> listing(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tree.path(relative)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The fixture's own tree. SetUp points HOME and XDG_CONFIG_HOME at its home/ and config/
    // folders.
    TempTree tree;

private:
    mode_t m_oldMask = 0;
    std::vector<std::unique_ptr<test::ScopedEnv>> m_env;
};

using DesktopFolder = DesktopHome;

// The expected folder is nullopt whenever the chosen folder does not exist or is not a folder, and
// a configured folder that is missing does not fall back to ~/Desktop. Malformed lines are
// ignored; these are an unquoted value, a value not under $HOME or an absolute path, "$HOMEA" and
// an unclosed quote. Among valid lines, the last one wins.
TEST_F(DesktopFolder, FollowsUserDirsElseDesktopInHomeAndOnlyIfItExists) {
    // Where user-dirs.dirs lies: in XDG_CONFIG_HOME, in ~/.config with XDG_CONFIG_HOME
    // unset, or in ~/.config while XDG_CONFIG_HOME points elsewhere.
    enum Where { kXdgConfig, kHomeConfig, kStrayHomeConfig };
    // dirs gets a trailing newline added, and the first @ROOT@ in it is replaced by the case
    // tree's root (6 is the marker's length). where chooses between config/user-dirs.dirs and
    // home/.config/user-dirs.dirs.
    const struct {
        const char* what;
        const char* dirs; // nullptr: no file; @ROOT@ stands for the tree's root
        std::vector<std::string> make;
        std::optional<std::string> expected;
        Where where = kXdgConfig;
    } cases[] = {
        {"no user-dirs", nullptr, {"home/Desktop/"}, "home/Desktop"},
        {"no desktop", nullptr, {}, std::nullopt},
        {"Desktop is a file", nullptr, {"home/Desktop"}, std::nullopt},
        {"relative to home",
         R"(XDG_DESKTOP_DIR="$HOME/A")",
         {"home/A/", "home/Desktop/"},
         "home/A"},
        {"full path", R"(XDG_DESKTOP_DIR="@ROOT@/else")", {"else/"}, "else"},
        {"home itself", R"(XDG_DESKTOP_DIR="$HOME")", {}, "home"},
        {"trailing separator", R"(XDG_DESKTOP_DIR="$HOME/A/")", {"home/A/"}, "home/A"},
        {"comments, other keys",
         "# XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/A\"",
         {"home/A/", "home/Desktop/"},
         "home/Desktop"},
        {"blanks, last line wins",
         "XDG_DESKTOP_DIR=\"$HOME/A\"\n XDG_DESKTOP_DIR = \"$HOME/B\" ",
         {"home/A/", "home/B/"},
         "home/B"},
        {"malformed values",
         "XDG_DESKTOP_DIR=$HOME/A\nXDG_DESKTOP_DIR=\"A\"\nXDG_DESKTOP_DIR=\"$HOMEA\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/A",
         {"home/A/", "home/Desktop/"},
         "home/Desktop"},
        {"shell escapes",
         R"(XDG_DESKTOP_DIR="$HOME/My \"Desk\" \$x")",
         {"home/My \"Desk\" $x/"},
         "home/My \"Desk\" $x"},
        {"configured but missing", R"(XDG_DESKTOP_DIR="$HOME/A")", {"home/Desktop/"}, std::nullopt},
        {"config in home", R"(XDG_DESKTOP_DIR="$HOME/A")", {"home/A/"}, "home/A", kHomeConfig},
        {"XDG_CONFIG_HOME first",
         R"(XDG_DESKTOP_DIR="$HOME/A")",
         {"home/A/", "home/Desktop/"},
         "home/Desktop",
         kStrayHomeConfig},
    };
    // Each case builds its own TempTree, so folders left by one case can't satisfy the next. The
    // environment settings stack on the fixture's and are all undone in TearDown.
    for (const auto& c : cases) {
        TempTree caseTree;
        setEnv("HOME", caseTree.path("home"));
        // Only kHomeConfig unsets XDG_CONFIG_HOME, leaving ~/.config as the place to look. For
        // kStrayHomeConfig, XDG_CONFIG_HOME points at the case's config folder, which holds no
        // file. The file sits in home/.config, and the expected home/Desktop shows that it is not
        // read.
        setEnv("XDG_CONFIG_HOME",
               c.where == kHomeConfig ? std::nullopt : std::optional(caseTree.path("config")));
        caseTree.make({"home/"});
        for (const auto& entry : c.make) caseTree.make({entry});
        if (c.dirs) {
            std::string dirs = std::string(c.dirs) + "\n";
            if (const auto at = dirs.find("@ROOT@"); at != std::string::npos)
                dirs.replace(at, 6, caseTree.root());
            caseTree.makeFile(c.where == kXdgConfig ? "config/user-dirs.dirs"
                                                    : "home/.config/user-dirs.dirs",
                              dirs);
        }
        // A relative expected path is resolved inside the case's own tree, to match the absolute
        // path desktopFolder returns.
        const auto expected = c.expected ? std::optional(caseTree.path(*c.expected)) : std::nullopt;
        EXPECT_EQ(platform::desktopFolder(), expected) << c.what;
    }
}

// Without a full HOME the account's home folder counts: an account that the user
// database doesn't know has no desktop at all.
TEST_F(DesktopFolder, NothingWithoutAHome) {
    // exitStatusAsUser has to change its user and group ids, which needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "becoming an unknown user needs root";
    tree.make({"Desktop/", "home/Desktop/"});
    // HOME is tried empty, relative and unset. A Desktop folder exists both at the tree's root and
    // under home/, yet the unknown user's missing account must still give no desktop.
    for (const char* home : {"", "home", "(unset)"}) {
        setEnv("HOME", std::string_view(home) == "(unset)" ? std::nullopt
                                                           : std::optional<std::string>(home));
        // The body exits with 1 when any desktop folder is found. A status of 0 therefore means
        // none was found, and -1 would mean the child could not become the user.
        EXPECT_EQ(test::exitStatusAsUser(test::kUnknownUser,
                                         [] { return platform::desktopFolder() ? 1 : 0; }),
                  0)
            << home;
    }
}

class Shortcut : public DesktopHome {
protected:
    // Every Shortcut test starts with home/Desktop already in place.
    void SetUp() override {
        DesktopHome::SetUp();
        tree.make({"home/Desktop/"});
    }
    // The file is read whole and in binary, so the text is compared byte for byte. A missing file
    // opens as a failed stream and reads as an empty string.
    std::string read(const std::string& relative) const {
        std::ifstream in(tree.path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Shortcut, WritesAnExecutableEntryAndReplacesItAtTheNextStart) {
    // The second call has a different target and the same name. It must replace the first entry
    // rather than add a second file.
    CreateDesktopShortcut("/opt/old/pellmora", "/Pellmora");
    CreateDesktopShortcut("/opt/pellmora/pellmora", "/Pellmora");
    EXPECT_EQ(listing("home/Desktop"), std::vector<std::string>{"Pellmora.desktop"});
    EXPECT_EQ(read("home/Desktop/Pellmora.desktop"),
              makeDesktopEntry("/opt/pellmora/pellmora", "/Pellmora")->text);
    struct stat info {};
    ASSERT_EQ(::stat(tree.path("home/Desktop/Pellmora.desktop").c_str(), &info), 0);
    // The mode must be exactly 0755 even under the fixture's umask 077. The mask 07777 keeps only
    // the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// A build keeps the icon beside the program; an installed program, <prefix>/bin/pellmora,
// names the icon that installing put under <prefix>/share/icons.
TEST_F(Shortcut, IconBesideTheProgramElseTheInstalledOne) {
    // The icon an installed program names sits under <prefix>/share/icons, in a file named after
    // kAppId.
    const std::string installedIcon =
        "share/icons/hicolor/scalable/apps/" + std::string(platform::kAppId) + ".svg";
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string program, icon; // relative to the tree
        // clang-format off
    } cases[] = {
        {"installed", {"usr/" + installedIcon}, "usr/bin/pellmora", "usr/" + installedIcon},
        {"a build tree", {"build/pellmora.svg"}, "build/pellmora", "build/pellmora.svg"},
        {"a build in a bin folder",
         {"usr/bin/pellmora.svg", "usr/" + installedIcon}, "usr/bin/pellmora", "usr/bin/pellmora.svg"},
        {"installed elsewhere", {"usr/" + installedIcon}, "opt/bin/pellmora", "opt/bin/pellmora.svg"},
        {"no icon anywhere", {}, "usr/bin/pellmora", "usr/bin/pellmora.svg"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure with the case. The three top folders are removed first
        // so that each case sees only its own files.
        SCOPED_TRACE(c.what);
        fs::remove_all(tree.path("usr"));
        fs::remove_all(tree.path("opt"));
        fs::remove_all(tree.path("build"));
        for (const auto& file : c.files) tree.makeFile(file);
        // pellmora.svg beside the program wins even when an installed icon also exists. The
        // installed icon counts only under the program's own prefix, so opt/bin misses usr/share.
        // Otherwise the entry still names the path beside the program, whether or not that file
        // exists.
        CreateDesktopShortcut(tree.path(c.program), "/Pellmora");
        const std::string text = read("home/Desktop/Pellmora.desktop");
        EXPECT_NE(text.find("\nExec=" + tree.path(c.program) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nIcon=" + tree.path(c.icon) + "\n"), std::string::npos) << text;
    }
}

// An empty display name and a target that is not UTF-8 both make no entry. The call must neither
// throw nor leave a file behind.
TEST_F(Shortcut, WritesNothingAndSaysNothingWhenItCant) {
    for (const auto& [target, name] :
         {std::pair{"/opt/p/pellmora", "/"}, std::pair{"/opt/\xFF/pellmora", "/Pellmora"}}) {
        EXPECT_NO_THROW(CreateDesktopShortcut(target, name));
        EXPECT_TRUE(listing("home/Desktop").empty()) << name;
    }
    // The name is taken by a folder: the rename fails and no temporary file stays.
    tree.make({"home/Desktop/Pellmora.desktop/"});
    // The only thing in Desktop afterwards must be the folder itself, which is still a folder.
    CreateDesktopShortcut("/opt/p/pellmora", "/Pellmora");
    EXPECT_EQ(listing("home/Desktop"), std::vector<std::string>{"Pellmora.desktop"});
    EXPECT_TRUE(fs::is_directory(tree.path("home/Desktop/Pellmora.desktop")));
    // No desktop: none is made.
    fs::remove_all(tree.path("home/Desktop"));
    CreateDesktopShortcut("/opt/p/pellmora", "/Pellmora");
    // With home/Desktop gone, nothing may be created under home.
    EXPECT_EQ(listing("home"), std::vector<std::string>{});
}

// Reads a value back as desktops do: blanks around it dropped, then escapes undone.
std::string unescapeValue(std::string_view value) {
    // Trims spaces at both ends. For an all-space or empty value, find_first_not_of gives npos,
    // min turns that into size so the whole value is removed, and then find_last_not_of's npos + 1
    // wraps to 0, so nothing more is removed. For example, "  a " becomes "a".
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    value.remove_suffix(value.size() - (value.find_last_not_of(' ') + 1));
    const std::map<char, char> escapes{
        {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && escapes.contains(value[i + 1]))
            out += escapes.at(value[++i]);
        else
            out += value[i];
    }
    return out;
}

// Reads a one-argument command line back as a launcher does: quotes, then field codes.
std::string unquoteExec(std::string_view command) {
    std::string arg;
    // In the quoted form, reading stops at the closing quote and a backslash takes the next
    // character literally. Unquoted, the whole string is the argument.
    const bool quoted = command.starts_with('"');
    for (std::size_t i = quoted ? 1 : 0; i < command.size(); ++i) {
        if (quoted && command[i] == '"') break;
        if (quoted && command[i] == '\\' && i + 1 < command.size()) ++i;
        arg += command[i];
    }
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        // Field-code undoing: "%%" becomes "%", so "100%%" reads back as "100%".
        if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
        out += arg[i];
    }
    return out;
}

// The validator's errors for file; none when it is not installed.
std::string validatorErrors(const std::string& file) {
    // Returns no errors when desktop-file-validate is not installed, so the round-trip test then
    // checks only the read-back values.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return {};
    // 2>&1 sends the validator's messages into the pipe along with its output.
    FILE* pipe = ::popen(("desktop-file-validate '" + file + "' 2>&1").c_str(), "r");
    if (!pipe) return "cannot run desktop-file-validate";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    std::istringstream lines(output);
    std::string errors;
    for (std::string line; std::getline(lines, line);)
        if (line.find(": error: ") != std::string::npos) errors += line + "\n";
    return errors;
}

TEST_F(Shortcut, AwkwardTargetsAndNamesReadBackExactlyAndValidate) {
    const struct {
        // Each case gives a target, a display name and the folder Path should hold. The cases mix
        // quoting, escaping, % and non-ASCII text, including a target directly in "/".
        std::string target, name, folder;
    } cases[] = {
        {"/opt/my apps/pellmora", "/Tamrix Cleaner", "/opt/my apps"},
        {"/opt/\"q\"/it's/pellmora", "/Pellmora", "/opt/\"q\"/it's"},
        {"/opt/$HOME/`x`/pellmora", "/Pell$mora", "/opt/$HOME/`x`"},
        {"/opt/a\\b\\\\c/pellmora", "/Back\\slash", "/opt/a\\b\\\\c"},
        {"/opt/日本語/pellmora", "/日本語 クリーナー", "/opt/日本語"},
        {"/opt/100% (new);x&y|z/pellmora", "/100%", "/opt/100% (new);x&y|z"},
        {"/opt/tab\there/new\nline/~#*?<>=/pellmora", "/ Spaced ",
         "/opt/tab\there/new\nline/~#*?<>="},
        {"/pellmora", "/Pellmora", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CreateDesktopShortcut(c.target, c.name);
        // The file name is the display name without its leading "/". The file is removed after
        // reading so that Desktop holds at most one case's entry.
        const std::string file = "home/Desktop/" + c.name.substr(1) + ".desktop";
        const std::string text = read(file);
        fs::remove(tree.path(file));
        std::map<std::string, std::string> keys;
        std::istringstream lines(text);
        // Each line is split at its first '=', so a value that contains '=' stays whole.
        for (std::string line; std::getline(lines, line);)
            if (const auto eq = line.find('='); eq != std::string::npos)
                keys[line.substr(0, eq)] = line.substr(eq + 1);
        // Escapes are undone first and quoting second, reversing escapeEntryString applied over
        // quoteExecArgument.
        EXPECT_EQ(unquoteExec(unescapeValue(keys["Exec"])), c.target);
        EXPECT_EQ(unescapeValue(keys["Path"]), c.folder);
        // A target in "/" must give "/pellmora.svg", not "//pellmora.svg".
        EXPECT_EQ(unescapeValue(keys["Icon"]), (c.folder == "/" ? "" : c.folder) + "/pellmora.svg");
        EXPECT_EQ(unescapeValue(keys["Name"]), c.name.substr(1));
        // The text is written again under a fixed name and checked. On failure the whole entry is
        // printed.
        tree.makeFile("check.desktop", text);
        EXPECT_EQ(validatorErrors(tree.path("check.desktop")), "") << text;
    }
}

} // namespace
} // namespace pellmora::desktop
