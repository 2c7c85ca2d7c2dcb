// Writing the cleanup script on Linux: a fresh regular file renamed into place, never
// written through whatever was planted at its name, and only in a folder closed to others.
#include "removal/cleanup_script.h"

#include "core/test_tree.h"
#include "posix/as_user.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::removal {
namespace {

namespace fs = std::filesystem;
using test::contentOf;
using test::TempTree;

// body's return value as the exit status of a child process.
int exitStatusOfChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
               ? WEXITSTATUS(status)
               : -1;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Another user's file, a link to it or a name that a write through a link would create:
// what was at Del.sh is replaced, and nothing it led to is touched or made.
TEST(ScriptFile, WhatWasPlantedAtTheNameIsReplacedNeverWrittenThrough) {
    const struct {
        const char* what;
        std::initializer_list<std::string> plant;
        bool hardLink;
    } cases[] = {
        {"a link to a file", {"Del.sh -> victim/thesis.odt"}, false},
        {"a link to nothing yet", {"Del.sh -> victim/new.odt"}, false},
        {"a link to a folder", {"Del.sh -> victim"}, false},
        {"a second name of a file", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.make({"program/", "victim/"});
        ASSERT_EQ(::chmod(tree.path("program").c_str(), 0755), 0);
        tree.makeFile("victim/thesis.odt", "thesis");
        tree.make(c.plant);
        if (c.hardLink) {
            ASSERT_EQ(
                ::link(tree.path("victim/thesis.odt").c_str(), tree.path("program/Del.sh").c_str()),
                0);
        }
        const std::string script = tree.path("program/Del.sh");
        writeScriptFile(script, "exit 0\n");

        EXPECT_EQ(contentOf(tree.path("victim/thesis.odt")), "thesis");
        EXPECT_EQ(namesIn(tree.path("victim")), std::vector<std::string>{"thesis.odt"});
        struct stat st {};
        ASSERT_EQ(::lstat(script.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(contentOf(script), "exit 0\n");
        // The name it was written under is gone with the rename.
        EXPECT_EQ(namesIn(tree.path("program")), std::vector<std::string>{"Del.sh"});
    }
}

// Where others can put a file in the folder or take one out, nothing is written there.
TEST(ScriptFile, AFolderOpenToOthersIsRefused) {
    const struct {
        const char* what;
        mode_t mode;
        bool otherOwner;
    } cases[] = {
        {"group may write", 0775, false},
        {"others may write", 0757, false},
        {"a sticky folder all may write", 01777, false},
        {"another user's folder", 0755, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::geteuid() != 0) {
            std::printf("%s: needs root to give a folder away\n", c.what);
            continue;
        }
        TempTree tree;
        tree.make({"program/"});
        const std::string folder = tree.path("program");
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(folder.c_str(), test::kNobody, test::kNobody), 0);
        }
        const std::string script = tree.path("program/Del.sh");
        try {
            writeScriptFile(script, "exit 0\n");
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create file \"" + script + "\". Permission denied");
        }
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

TEST(ScriptFile, AMissingFolderIsNamedWithTheSystemsReason) {
    TempTree tree;
    const std::string missing = tree.path("no/such/folder/Del.sh");
    EXPECT_THROW(
        try { writeScriptFile(missing, "x"); } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create file \"" + missing + "\". No such file or directory");
            throw;
        },
        std::runtime_error);
}

// A write cut short (here by a file size limit) is a stream write error, and leaves
// neither the script nor the file it was being written under.
TEST(ScriptFile, ShortWriteIsAStreamWriteErrorAndLeavesNothing) {
    TempTree tree;
    tree.make({"program/"});
    ASSERT_EQ(::chmod(tree.path("program").c_str(), 0755), 0);
    const std::string script = tree.path("program/Del.sh");
    const int status = exitStatusOfChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        try {
            writeScriptFile(script, std::string(100000, 'x'));
        } catch (const std::runtime_error& e) {
            return std::string(e.what()) == "Stream write error" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(namesIn(tree.path("program")).empty());
}

} // namespace
} // namespace pellmora::removal
