// Where Clear system writes its script: beside the executable where that folder is the
// user's own, closed to others and takes a new file, else in the user's own state folder.
#include "removal/script_place.h"

#include "core/test_tree.h"
#include "platform/script_folder.h"
#include "posix/as_user.h"
#include "posix/scoped_env.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::removal {
namespace {

namespace fs = std::filesystem;
using test::kNobody;
using test::ScopedEnv;
using test::TempTree;

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// HOME in a scratch tree, XDG_STATE_HOME unset, the scratch tree as current folder (so a
// relative XDG_STATE_HOME that were wrongly taken would land there) and a usual umask,
// under which a folder made without an explicit 0700 shows.
class ScriptPlace : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldMask = ::umask(022);
        m_oldFolder = fs::current_path();
        fs::current_path(tree.root());
        tree.make({"home/"});
        m_home.emplace("HOME", tree.path("home"));
        m_state.emplace("XDG_STATE_HOME", std::nullopt);
    }
    void TearDown() override {
        fs::current_path(m_oldFolder);
        ::umask(m_oldMask);
    }
    void setState(const std::optional<std::string>& value) {
        m_state.reset();
        m_state.emplace("XDG_STATE_HOME", value);
    }

    TempTree tree;

private:
    mode_t m_oldMask = 0;
    fs::path m_oldFolder;
    std::optional<ScopedEnv> m_home, m_state;
};

TEST_F(ScriptPlace, UserFolderFollowsXdgStateHomeAndIsMadeClosedToOthers) {
    const struct {
        const char* what;
        std::optional<std::string> state; // "@" stands for the tree's root
        std::string folder;               // relative to the tree
    } cases[] = {
        {"full XDG_STATE_HOME", "@/state/deep", "state/deep/pellmora"},
        {"relative XDG_STATE_HOME is ignored", "rel-state", "home/.local/state/pellmora"},
        {"empty XDG_STATE_HOME", "", "home/.local/state/pellmora"},
        {"unset", std::nullopt, "home/.local/state/pellmora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tree.path("state"));
        fs::remove_all(tree.path("home/.local"));
        std::optional<std::string> state = c.state;
        if (state && state->starts_with('@')) *state = tree.root() + state->substr(1);
        setState(state);
        EXPECT_EQ(platform::userScriptFolder(), tree.path(c.folder));
        // The folder and every folder made on the way to it: 0700.
        for (fs::path made = c.folder; !made.empty() && made != "home"; made = made.parent_path())
            EXPECT_EQ(modeOf(tree.path(made.string())), 0700u) << made;
        EXPECT_FALSE(fs::exists(tree.path("rel-state")));
    }
}

TEST_F(ScriptPlace, UserFolderThatExistsIsClosedAndOneThatIsNoFolderIsRefused) {
    tree.make({"home/.local/state/pellmora/"});
    ASSERT_EQ(::chmod(tree.path("home/.local/state/pellmora").c_str(), 0755), 0);
    EXPECT_EQ(platform::userScriptFolder(), tree.path("home/.local/state/pellmora"));
    EXPECT_EQ(modeOf(tree.path("home/.local/state/pellmora")), 0700u);

    // A link in its place could send the script where others can swap it.
    tree.make({"elsewhere/", "state/"});
    fs::create_directory_symlink(tree.path("elsewhere"), tree.path("state/pellmora"));
    setState(tree.path("state"));
    EXPECT_EQ(platform::userScriptFolder(), std::nullopt);

    // No full HOME and no XDG_STATE_HOME: the account's home folder stands in, and an
    // account without one (a user id the user database doesn't know) has nowhere to go.
    if (::geteuid() != 0) return;
    setState(std::nullopt);
    for (const char* home : {"", "home"}) {
        ScopedEnv noHome("HOME", home);
        EXPECT_EQ(test::exitStatusAsUser(test::kUnknownUser,
                                         [] { return platform::userScriptFolder() ? 1 : 0; }),
                  0)
            << home;
    }
}

// Another user's folder at the state folder's place is neither taken nor closed, though
// the superuser could close it.
TEST_F(ScriptPlace, UserFolderOfAnotherUserIsRefusedAndLeftAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    tree.make({"home/.local/state/pellmora/"});
    const std::string folder = tree.path("home/.local/state/pellmora");
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(platform::userScriptFolder(), std::nullopt);
    EXPECT_EQ(modeOf(folder), 0755u);
}

TEST_F(ScriptPlace, BesideAnExecutableWhoseFolderTakesNewFiles) {
    tree.make({"bin/"});
    EXPECT_EQ(cleanupScriptPath(tree.path("bin/pellmora"), ScriptPlatform::Linux),
              tree.path("bin/Del.sh"));
    EXPECT_FALSE(fs::exists(tree.path("home/.local")));
}

// The program's folder holds the script only where it is the user's (or root's) own and
// closed to others, and not a folder of the system's; anywhere else the state folder does.
TEST_F(ScriptPlace, ProgramFolderOpenToOthersOrOfTheSystemSendsTheScriptToTheStateFolder) {
    const std::string state = tree.path("home/.local/state/pellmora/Del.sh");
    const struct {
        const char* what;
        mode_t mode;
        bool otherOwner;
        bool beside;
    } cases[] = {
        {"the user's own, closed", 0755, false, true},
        {"the user's own, closed to all", 0700, false, true},
        {"group may write", 0775, false, false},
        {"others may write", 0757, false, false},
        {"a sticky folder all may write", 01777, false, false},
        {"another user's", 0755, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::geteuid() != 0) {
            std::printf("%s: needs root to give a folder away\n", c.what);
            continue;
        }
        fs::remove_all(tree.path("bin"));
        tree.make({"bin/"});
        ASSERT_EQ(::chmod(tree.path("bin").c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(tree.path("bin").c_str(), kNobody, kNobody), 0);
        }
        EXPECT_EQ(cleanupScriptPath(tree.path("bin/pellmora"), ScriptPlatform::Linux),
                  c.beside ? tree.path("bin/Del.sh") : state);
    }
    // The system's program folders, which the superuser could write to: an installed
    // program keeps its script in the state folder. Nothing is written here.
    if (::geteuid() != 0) return;
    for (const char* executable : {"/usr/bin/pellmora", "/bin/pellmora", "/opt/pellmora"}) {
        EXPECT_EQ(cleanupScriptPath(executable, ScriptPlatform::Linux), state) << executable;
    }
}

// In a child process set up by enter(): the path cleanupScriptPath gives there, after
// writing a script to it, or what went wrong.
std::string placeInChild(const std::function<std::string()>& enter, const std::string& executable) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string result = enter();
        if (result.empty()) {
            try {
                result = cleanupScriptPath(executable, ScriptPlatform::Linux);
                writeScriptFile(result, "exit 0\n");
            } catch (const std::exception& error) {
                result = std::string("error: ") + error.what();
            }
        }
        const ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// The root can write into any folder, so the two ways a folder refuses a new file are
// made in a child: an ordinary user's rights, and a read-only file system, which refuses
// the superuser as well.
TEST_F(ScriptPlace, ExecutableFolderThatTakesNoFileSendsTheScriptToTheStateFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch users and mount";
    tree.make({"bin/", "state/"});
    ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.path("bin").c_str(), 0755), 0);
    ASSERT_EQ(::chown(tree.path("state").c_str(), kNobody, kNobody), 0);
    setState(tree.path("state"));
    const std::string bin = tree.path("bin");

    const struct {
        const char* what;
        std::function<std::string()> enter;
        // clang-format off
    } cases[] = {
        {"an ordinary user in a folder of root's",
         [] {
             return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? "" : "cannot become nobody";
         }},
        {"the superuser on a read-only file system",
         [bin] {
             if (::unshare(CLONE_NEWNS) != 0) return "skip: no mount namespace";
             const bool ro =
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount(bin.c_str(), bin.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                 ::mount(nullptr, bin.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) == 0;
             return ro ? "" : "skip: cannot mount";
         }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tree.path("state/pellmora"));
        const std::string result = placeInChild(c.enter, tree.path("bin/pellmora"));
        if (result.starts_with("skip: ")) {
            std::printf("%s: %s\n", c.what, result.c_str());
            continue;
        }
        EXPECT_EQ(result, tree.path("state/pellmora/Del.sh"));
        EXPECT_EQ(modeOf(tree.path("state/pellmora")), 0700u);
        std::ifstream script(tree.path("state/pellmora/Del.sh"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(script), {}), "exit 0\n");
        EXPECT_FALSE(fs::exists(tree.path("bin/Del.sh")));
    }
}

} // namespace
} // namespace pellmora::removal
