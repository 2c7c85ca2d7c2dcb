/*
 * Tests the file-backed settings store behind ReadRegString, WriteRegString and TakeStoreNotice by
 * pointing its environment variables at a fresh temporary folder for each test and then checking
 * the files it leaves there. The HiveStore fixture saves the four variables it overrides, restores
 * them afterwards and deletes the folder. Its helpers read, write, list and re-permission files in
 * that folder. Several tests fork: asPlainUser runs a job without root's rights and returns its
 * output through a pipe, and other tests fork concurrent writers or a lock holder. Expected hive
 * texts are built from kHeader followed by bracketed key lines and quoted name=value lines.
 */
#include "lang/settings_store.h"
#include "platform/registry.h"
#include "posix/as_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::lang {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Key path used by most tests; the expected texts show that the section header the store writes
// drops the leading backslash.
constexpr const char* kIex = "\\SOFTWARE\\Microsoft\\IEX";
// Every hive text the tests write or expect starts with this line; in the expected texts the store
// puts a blank line before each section it writes.
const std::string kHeader = "Pellmora hive 1\n";
// Owner and group given to folders and links for the unprivileged side of the tests; the expected
// notices quote this id by number.
constexpr uid_t kNobody = 65534;
// The order matters: SetUp fills m_saved in this order and TearDown restores by index.
const char* const kEnvironment[] = {"PELLMORA_HIVE", "PELLMORA_HIVE_MACHINE", "XDG_CONFIG_HOME",
                                    "HOME"};

// An empty optional means the variable was unset, so it is unset again rather than set to an empty
// string.
void setEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The Linux hive files. Every store the code can reach points into a fresh temporary folder: a
// single-file store by default, the machine-wide and per-user places for the tests that unset it.
class HiveStore : public ::testing::Test {
protected:
    // Values are saved before any are overwritten. If the ASSERT on mkdtemp fails it leaves SetUp
    // early with m_root still empty, and TearDown checks for that.
    void SetUp() override {
        for (const char* name : kEnvironment) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // mkdtemp replaces the six X's in place, so afterwards pattern holds the name of the
        // created folder.
        char pattern[] = "/tmp/pellmora-hive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // All four variables point under m_root, so no test reads or writes the settings of the
        // real machine or user.
        setenv("PELLMORA_HIVE", hive().c_str(), 1);
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "machine/hive.reg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("HOME", (m_root / "home").c_str(), 1);
    }
    void TearDown() override {
        // Each saved value is paired with its name by position and then restored or unset.
        for (std::size_t i = 0; i < m_saved.size(); ++i)
            setEnvironment(kEnvironment[i], m_saved[i]);
        // Skipped when mkdtemp failed, so remove_all is never handed an empty path.
        if (!m_root.empty()) fs::remove_all(m_root);
    }

    // Path of the single-file store; the fs::path converts to std::string implicitly on POSIX.
    std::string hive() const { return m_root / "hive.reg"; }

    // Leaves PELLMORA_HIVE unset; a blocked machine-wide place lies under a regular file,
    // so its folder can't be created even by root, whom permission bits don't stop.
    void useMachineAndUserStores(bool machineBlocked) {
        // With PELLMORA_HIVE unset, the tests below show the store using the machine-wide file and
        // falling back to the per-user one.
        unsetenv("PELLMORA_HIVE");
        if (!machineBlocked) return;
        // blocker is an empty regular file, so creating blocker/pellmora fails for every user.
        writeFile(m_root / "blocker", "");
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "blocker/pellmora/hive.reg").c_str(), 1);
    }

    static void writeFile(const fs::path& path, const std::string& text) {
        // Parents are made first so callers can name nested paths such as machine/hive.reg.
        fs::create_directories(path.parent_path());
        // Binary mode keeps "\r\n" in the test text unchanged. The temporary stream is closed at
        // the end of the statement, before any later read.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& path) {
        std::ostringstream text;
        // Reads the whole file in binary mode, so the comparisons are byte for byte.
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    // Lists every entry under m_root, files and folders alike, as relative paths in sorted order
    // for comparison with a fixed vector. The iterator does not follow links, so a link shows up
    // only as itself.
    std::vector<std::string> tree() const {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            entries.push_back(fs::relative(entry.path(), m_root).string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    // The folders become the plain user's, to whom asPlainUser hands its work.
    static void handToPlainUser(const std::vector<fs::path>& folders) {
        // mkdtemp makes m_root 0700; opening it to 0755 lets the other user reach the folders
        // under it.
        fs::permissions(folders.front().parent_path(), fs::perms(0755));
        // Without root, chown to another user fails. The folders already belong to the running
        // user, and asPlainUser only drops rights when running as root.
        if (geteuid() != 0) return;
        for (const fs::path& folder : folders) {
            EXPECT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
        }
    }
    // Removing takes write from owner, group and others; adding gives back only the owner's write.
    // For example, 0755 becomes 0555 and then 0755 again, which is enough for remove_all to clear
    // the folder later.
    static void setWriteRights(const fs::path& folder, bool writable) {
        const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
        const auto rights =
            writable ? fs::perms::owner_write
                     : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        // The folder comes first and then everything in it; chmod needs ownership, not write
        // access to the folder.
        fs::permissions(folder, rights, change);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), rights, change);
    }
    static void makeReadOnly(const fs::path& folder) { setWriteRights(folder, false); }
    static void makeWritable(const fs::path& folder) { setWriteRights(folder, true); }
    // Includes the setuid, setgid and sticky bits, follows links, and returns 0 when stat fails,
    // so a missing path never matches an expected mode.
    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    fs::path m_root;

private:
    // One entry per kEnvironment name, in the same order, with nullopt for a variable that was
    // unset.
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(HiveStore, ReadingCreatesNoKeyFileOrFolder) {
    // The store lies in a folder that does not exist yet; the read must not create sub/.
    setenv("PELLMORA_HIVE", (m_root / "sub/hive.reg").c_str(), 1);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    useMachineAndUserStores(false);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    // Neither mode of store created anything, not even a lock file.
    EXPECT_EQ(tree(), std::vector<std::string>{});

    // The hive exists but lacks the key: the read finds nothing and leaves the file exactly as it
    // was.
    const std::string other = kHeader + "[SOFTWARE\\Other]\n\"BeginStr\"=\"1\"\n";
    writeFile(m_root / "machine/hive.reg", other);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    EXPECT_EQ(readFile(m_root / "machine/hive.reg"), other);
    // No lock file appears here, so reading does not take the file lock.
    EXPECT_EQ(tree(), (std::vector<std::string>{"machine", "machine/hive.reg"}));
}

TEST_F(HiveStore, AWriteKeepsTheSpellingOfKeyAndValueNamesFirstWritten) {
    writeFile(hive(), kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n");
    // Names are matched regardless of case, and the names first written keep their spelling.
    WriteRegString("BEGINSTR", "30000", "software\\microsoft\\iex");
    // The store rewrites the file with a blank line before the section.
    EXPECT_EQ(readFile(hive()), kHeader + "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"30000\"\n");
}

TEST_F(HiveStore, AWriteChangesOnlyItsOwnValue) {
    // Includes a value of an unusual hex type and a dword, which must come through the rewrite
    // untouched.
    const std::string before =
        kHeader + "\n[A]\n\"Raw\"=hex(1234):01,02\n\"D\"=dword:00000001\n"
                  "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n\"Other\"=\"x\"\n";
    writeFile(hive(), before);
    // Set to a mode the store would not choose itself, so that keeping it can be checked.
    fs::permissions(hive(), fs::perms(0640));
    WriteRegString("BeginStr", "20000", kIex);
    // A new subkey of [A] is added as its own section at the end of the file, not placed after
    // [A].
    WriteRegString("New", "n", "\\A\\B");

    std::string after = before;
    // The only change is 10000 to 20000; the first "10000" in the text is that value.
    after.replace(after.find("10000"), 5, "20000");
    EXPECT_EQ(readFile(hive()), after + "\n[A\\B]\n\"New\"=\"n\"\n");
    EXPECT_EQ(modeOf(hive()), 0640u); // the owner's choice of rights survives the replace
    // The lock stays beside the hive after the write; no temporary file is left behind.
    EXPECT_EQ(tree(), (std::vector<std::string>{"hive.reg", "hive.reg.lock"}));
}

TEST_F(HiveStore, AWriteSetsAnUnparseableHiveAsideUnchangedAndStartsAfresh) {
    // The loop adds "\k" 512 times, so the path has 513 levels, one more than the limit the notice
    // names.
    std::string deep = "A";
    for (int level = 1; level < 513; ++level) deep += "\\k";
    // The text, and where the notice says it broke.
    const std::pair<std::string, std::string> contents[] = {
        {"not a hive\n", " at line 1"},
        {kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\n", " at line 3"},
        {kHeader + "[SOFTWARE\\Microsoft\\IEX]\r\n\"BeginStr\"=\"20000\"\n\"X\"=dword:1\n",
         " at line 4"},
        {kHeader + "[A]\n[" + deep + "]\n", " at line 3 (a key path of more than 512 levels)"},
        // Over the size limit, where every start used to fail writing.
        {kHeader + std::string(16 << 20, ' '), " (larger than 16 MiB)"},
    };
    // Set-aside copies are named hive.reg.bad-, then 8 digits, T, 6 digits, Z, and an optional
    // -number suffix that keeps names distinct within one second.
    const std::regex keptName(R"(hive\.reg\.bad-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<std::string> kept; // one file for each, though all come within a second
    for (const auto& [text, where] : contents) {
        writeFile(hive(), text);
        fs::permissions(hive(), fs::perms(0640));
        // A read of a broken hive returns an empty value and neither repairs nor moves the file.
        EXPECT_EQ(ReadRegString("BeginStr", kIex), "") << where;
        EXPECT_EQ(readFile(hive()), text); // reading changes nothing

        // The write sets the file aside, then replaces it with a fresh hive holding only the new
        // value, keeping mode 0640.
        WriteRegString("X", "1", kIex);
        EXPECT_EQ(readFile(hive()), kHeader + "\n[SOFTWARE\\Microsoft\\IEX]\n\"X\"=\"1\"\n");
        EXPECT_EQ(modeOf(hive()), 0640u);
        std::string keptAs;
        // Looks for a matching name not seen in earlier rounds, so each round must add exactly one
        // new copy.
        for (const std::string& entry : tree())
            if (std::regex_match(entry, keptName) && std::ranges::find(kept, entry) == kept.end())
                keptAs = entry;
        ASSERT_FALSE(keptAs.empty()) << where;
        kept.push_back(keptAs);
        // The copy holds the broken text byte for byte, the 16 MiB one included.
        EXPECT_EQ(readFile(m_root / keptAs), text);
        // The notice names the file and where parsing broke; taking the notice clears it, so the
        // second call returns "".
        EXPECT_EQ(TakeStoreNotice(), "Settings file '" + hive() + "' broken" + where +
                                         "; set aside, a fresh one started");
        EXPECT_EQ(TakeStoreNotice(), "");
    }
    // In the end the folder holds the five copies plus the hive and its lock, and nothing else.
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"hive.reg", "hive.reg.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(), expected);
}

TEST_F(HiveStore, WritesGoToTheMachineStoreOrElseToThePerUserOne) {
    // One row per placement case; folderMode and fileMode are the permission bits expected on the
    // created folder and file.
    struct Case {
        const char* what;
        bool machineBlocked;
        const char* xdgConfigHome; // a leading '/' means: under the temporary folder
        const char* home;
        const char* file; // where the value lands; nullptr: nowhere
        unsigned folderMode;
        unsigned fileMode;
    };
    const Case cases[] = {
        {"machine-wide writable", false, "/config", "/home", "machine/hive.reg", 0755, 0644},
        {"per-user, XDG_CONFIG_HOME", true, "/config", "/home", "config/pellmora/hive.reg", 0700,
         0600},
        {"per-user, no XDG_CONFIG_HOME", true, nullptr, "/home", "home/.config/pellmora/hive.reg",
         0700, 0600},
        {"per-user, relative XDG_CONFIG_HOME", true, "config", "/home",
         "home/.config/pellmora/hive.reg", 0700, 0600},
        // Without HOME the account's home folder would count: one where nothing can be made.
        {"no per-user place", true, nullptr, "/blocker", nullptr, 0, 0},
    };
    // A narrow umask must not close the machine-wide folder to the users who read it.
    const mode_t savedMask = umask(077);
    // Each case starts from an empty root so files from the previous case do not count.
    for (const auto& c : cases) {
        fs::remove_all(m_root);
        fs::create_directory(m_root);
        // Reset because a blocked case before this one pointed the machine-wide path under
        // blocker.
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "machine/hive.reg").c_str(), 1);
        useMachineAndUserStores(c.machineBlocked);
        const auto inRoot = [&](const char* value) -> std::optional<std::string> {
            if (!value) return std::nullopt;
            // "/config" becomes m_root + "/config". "config" stays relative, and the case list
            // shows the store then falls back to HOME/.config.
            return value[0] == '/' ? m_root.string() + value : value;
        };
        setEnvironment("XDG_CONFIG_HOME", inRoot(c.xdgConfigHome));
        setEnvironment("HOME", inRoot(c.home));

        WriteRegString("BeginStr", "20000", kIex);
        // Where no place exists the write stores nothing, and the read returns "".
        EXPECT_EQ(ReadRegString("BeginStr", kIex), c.file ? "20000" : "") << c.what;
        std::vector<std::string> expected = {c.machineBlocked ? "blocker" : "machine"};
        if (c.file) {
            const fs::path file = c.file;
            // The machine-wide folder and file stay readable by others (0755, 0644) despite the
            // 077 umask; the per-user ones are 0700 and 0600.
            EXPECT_EQ(modeOf(m_root / file.parent_path()), c.folderMode) << c.what;
            EXPECT_EQ(modeOf(m_root / file), c.fileMode) << c.what;
            // Adds every ancestor of the file: "config/pellmora/hive.reg" adds "config",
            // "config/pellmora" and the file itself.
            for (fs::path part = file; !part.empty(); part = part.parent_path())
                expected.push_back(part.string());
            expected.push_back(file.string() + ".lock");
        }
        std::sort(expected.begin(), expected.end());
        // "machine" can appear both as the first entry and as an ancestor; sorting and then unique
        // keeps one copy.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(tree(), expected) << c.what;
    }
    umask(savedMask);
}

TEST_F(HiveStore, ASingleFileStoreHasNoFallback) {
    writeFile(m_root / "blocker", "");
    // The single-file store lies under a regular file, so no folder for it can be made.
    setenv("PELLMORA_HIVE", (m_root / "blocker/hive.reg").c_str(), 1);
    // The write returns without throwing and stores nothing; it does not fall back to the
    // machine-wide or per-user places.
    WriteRegString("BeginStr", "20000", kIex);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    EXPECT_EQ(tree(), std::vector<std::string>{"blocker"});
}

TEST_F(HiveStore, AValueMissingFromTheStoreReadFirstComesFromTheOther) {
    // Both the machine-wide and the per-user stores exist here, and PELLMORA_HIVE is unset.
    useMachineAndUserStores(false);
    writeFile(m_root / "machine/hive.reg",
              kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n"
                        "[SOFTWARE\\MachineOnly]\n\"V\"=\"m\"\n");
    writeFile(m_root / "config/pellmora/hive.reg",
              kHeader + "[software\\microsoft\\iex]\n\"BeginStr\"=\"20000\"\n"
                        "\"FontPackage\"=\"Tahoma\"\n[SOFTWARE\\UserOnly]\n\"V\"=\"u\"\n");
    // The key headers differ only in case: BeginStr comes from the machine-wide store, and
    // FontPackage, missing there, comes from the per-user one.
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "10000"); // the machine-wide store takes writes
    EXPECT_EQ(ReadRegString("FontPackage", kIex), "Tahoma");
    // A key path without a leading backslash finds the same sections.
    EXPECT_EQ(ReadRegString("V", "SOFTWARE\\MachineOnly"), "m");
    EXPECT_EQ(ReadRegString("V", "SOFTWARE\\UserOnly"), "u");
}

// Runs `job` in a child process as a user without rights (when run as root, who may
// write anywhere) and hands back what it printed.
std::string asPlainUser(const std::function<std::string()>& job) {
    // Pipe from the child to the parent: the child writes to out[1] and the parent reads from
    // out[0].
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string text;
        // Only root drops rights; any other user already lacks them and runs the job as itself.
        // setgroups and setgid must come before setuid, because after setuid the process can no
        // longer change its groups.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            text = "could not drop rights";
        } else {
            try {
                // An exception becomes text, so the child still reports something and reaches
                // _exit.
                text = job();
            } catch (const std::exception& error) {
                text = std::string("error: ") + error.what();
            }
        }
        const bool written =
            write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // _exit skips atexit handlers and static destructors, so the child does not run the test
        // framework's teardown.
        _exit(written ? 0 : 1);
    }
    // The parent closes its write end so that read returns 0 once the child has exited.
    close(out[1]);
    std::string text;
    char buffer[256];
    // Reads until end of file, since the child's text may arrive in several pieces.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    int status = 0;
    // Reaps the child so it does not linger as a zombie; its exit status is not used.
    waitpid(pid, &status, 0);
    return text;
}

TEST_F(HiveStore, TheLanguageJustWrittenIsTheOneReadBackWhicheverStoresExist) {
    // Absent or present stands for the machine-wide file; writable or read-only for whether its
    // folder can be written.
    enum class Machine { AbsentWritable, PresentWritable, AbsentReadOnly, PresentReadOnly };
    enum class User { Absent, PresentOlder, NoPlace };
    struct MachineCase {
        const char* what;
        Machine state;
    };
    // Four machine-wide cases times three per-user cases make twelve combinations.
    const MachineCase machines[] = {
        {"machine store absent, may be made", Machine::AbsentWritable},
        {"machine store holds 20000, writable", Machine::PresentWritable},
        {"machine store absent, may not be made", Machine::AbsentReadOnly},
        {"machine store holds 20000, read-only", Machine::PresentReadOnly},
    };
    const std::pair<const char*, User> users[] = {
        {"no per-user store", User::Absent},
        {"per-user store holds 10000", User::PresentOlder},
        {"no per-user place", User::NoPlace},
    };
    const std::string iex = kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=";
    for (const auto& machine : machines) {
        for (const auto& [userWhat, user] : users) {
            // Each combination rebuilds the folders from scratch.
            fs::remove_all(m_root);
            fs::create_directories(m_root / "writable");
            fs::create_directories(m_root / "readonly");
            fs::create_directories(m_root / "config");
            unsetenv("PELLMORA_HIVE");
            const bool machineWritable = machine.state == Machine::AbsentWritable ||
                                         machine.state == Machine::PresentWritable;
            // The writable folder is handed to the plain user; the read-only one has its write
            // bits removed below.
            const fs::path machineFile =
                m_root / (machineWritable ? "writable" : "readonly") / "pellmora/hive.reg";
            setenv("PELLMORA_HIVE_MACHINE", machineFile.c_str(), 1);
            if (machine.state == Machine::PresentWritable ||
                machine.state == Machine::PresentReadOnly)
                writeFile(machineFile, iex + "\"20000\"\n");
            if (user == User::PresentOlder)
                writeFile(m_root / "config/pellmora/hive.reg", iex + "\"10000\"\n");
            // NoPlace unsets XDG_CONFIG_HOME, and HOME is always unset, so no per-user place is
            // left.
            setEnvironment("XDG_CONFIG_HOME", user == User::NoPlace
                                                  ? std::nullopt
                                                  : std::optional((m_root / "config").string()));
            setEnvironment("HOME", std::nullopt);
            handToPlainUser({m_root / "writable", m_root / "config"});
            // Done after the machine file is written, so even the writing user cannot create
            // pellmora there.
            makeReadOnly(m_root / "readonly");

            // The write and the read run in the same child process, under the plain user.
            const std::string read = asPlainUser([] {
                WriteRegString("BeginStr", "30000", kIex);
                return ReadRegString("BeginStr", kIex);
            });
            // With a read-only store holding 20000 and a per-user store present, the write lands
            // in the per-user file and the read returns 30000. With NoPlace nothing is stored and
            // the read returns 20000.
            const bool stored = machineWritable || user != User::NoPlace;
            const std::string expected = stored                                      ? "30000"
                                         : machine.state == Machine::PresentReadOnly ? "20000"
                                                                                     : "";
            EXPECT_EQ(read, expected) << machine.what << ", " << userWhat;
            // Write bits are restored so remove_all can clear the folder in the next round.
            makeWritable(m_root / "readonly");
        }
    }
}

TEST_F(HiveStore, TwoInstancesWritingAtOnceKeepEachOthersValues) {
    constexpr int kValuesEach = 200;
    const char prefixes[] = {'A', 'B'};
    std::vector<pid_t> children;
    for (const char prefix : prefixes) {
        // Two writer processes run at the same time, each adding names with its own prefix.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                // Each child rewrites the hive 200 times; a lost update would drop values the
                // other child had written.
                for (int i = 0; i < kValuesEach; ++i)
                    WriteRegString(prefix + std::to_string(i), std::to_string(i), kIex);
            } catch (...) {
                // _exit so the child never goes back into the test runner.
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 400 values must be present, each with its own number.
    for (const char prefix : prefixes)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(ReadRegString(prefix + std::to_string(i), kIex), std::to_string(i))
                << prefix << i;
}

TEST_F(HiveStore, ALockFileThatIsASymbolicLinkIsNeverFollowed) {
    // The lock's place holds a link to a file that does not exist.
    fs::create_symlink(m_root / "planted", hive() + ".lock");
    // The write throws RegistryError instead of creating the link's target.
    EXPECT_THROW(WriteRegString("BeginStr", "20000", kIex), RegistryError);
    EXPECT_FALSE(fs::exists(m_root / "planted"));
    EXPECT_TRUE(fs::is_symlink(hive() + ".lock"));
    // Neither the target nor hive.reg was created.
    EXPECT_EQ(tree(), std::vector<std::string>{"hive.reg.lock"});
}

// Any user who could open the lock could hold it and stall every write: it is open to
// its owner only, also where an older version left it open to others, and whatever the
// umask.
TEST_F(HiveStore, TheLockIsOpenToItsOwnerOnly) {
    // With umask 0 the lock's mode depends only on what the store asks for or sets.
    const mode_t savedMask = umask(0);
    // Each case first removes any lock left by the previous one.
    for (const unsigned left : {0u, 0644u, 0666u}) { // 0: no lock there yet
        fs::remove(hive() + ".lock");
        if (left != 0) {
            writeFile(hive() + ".lock", "");
            fs::permissions(hive() + ".lock", fs::perms(left));
        }
        WriteRegString("BeginStr", "20000", kIex);
        // The mode comes out 0600 even when the lock already existed with wider rights.
        EXPECT_EQ(modeOf(hive() + ".lock"), 0600u) << std::oct << left;
    }
    umask(savedMask);
}

// Another process holds the lock and keeps it (hung, or hostile where the lock could be
// opened): a write waits a while, then gives up without writing and says so, so that a
// start-up goes on.
TEST_F(HiveStore, AWriteWaitsForAHeldLockOnlyAWhileThenGivesUpAndSaysSo) {
    writeFile(hive(), kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child creates the lock and holds an exclusive flock, then reports through the pipe,
        // so the parent writes only once the lock is held.
        const int fd = open((hive() + ".lock").c_str(), O_RDONLY | O_CREAT, 0600);
        const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        sleep(10); // a write that waited for good would get the lock only now
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    // The write is only tried when the lock was held; otherwise the ASSERT below fails after the
    // child has been cleaned up.
    if (held == 'y') {
        EXPECT_NO_THROW(WriteRegString("BeginStr", "20000", kIex));
        EXPECT_EQ(TakeStoreNotice(),
                  "The setting was not saved: another process held the lock file '" + hive() +
                      ".lock' for 2 s");
    }
    // Killed before the ASSERT, so a failure does not leave the child sleeping.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(held, 'y');
    // The value that was there before, since the write gave up.
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "10000");
}

// The rule for a symbolic link in a hive's place, as the kernel's protected_symlinks has
// it: followed where the writing user or root owns it, else never.
TEST_F(HiveStore, AHiveLinkIsFollowedOnlyWhereTheUserOrRootOwnsIt) {
    // Giving a link another owner needs root, so without it the test is skipped.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
    struct Case {
        const char* what;
        uid_t linkOwner;
        uid_t writer;
        bool followed;
    };
    const Case cases[] = {
        {"root's link, root writing", 0, 0, true},
        {"a user's own link", test::kNobody, test::kNobody, true},
        {"root's link, a user writing", 0, test::kNobody, true},
        {"a user's link, root writing", test::kNobody, 0, false},
        {"another user's link, a user writing", test::kUnknownUser, test::kNobody, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_root / "store");
        fs::create_directories(m_root / "store/real");
        // Opens m_root so that a non-root writer can reach store/.
        fs::permissions(m_root, fs::perms(0755));
        // Both folders belong to the writer, so the writer can create the hive, its lock and
        // temporary files there.
        for (const char* folder : {"store", "store/real"})
            ASSERT_EQ(chown((m_root / folder).c_str(), c.writer, c.writer), 0);
        // A relative target, resolved inside store/.
        fs::create_symlink("real/hive.reg", m_root / "store/hive.reg");
        ASSERT_EQ(lchown((m_root / "store/hive.reg").c_str(), c.linkOwner, c.linkOwner), 0);
        setenv("PELLMORA_HIVE", (m_root / "store/hive.reg").c_str(), 1);
        // 0: written, and nothing to say; 1: something to say.
        const int status = test::exitStatusAsUser(c.writer, [] {
            try {
                WriteRegString("BeginStr", "30000", kIex);
                return TakeStoreNotice().empty() ? 0 : 1;
            } catch (...) {
                return 2;
            }
        });
        EXPECT_EQ(status, c.followed ? 0 : 1) << c.what;
        // The real file appears only when the link was followed; either way the link stays a link.
        EXPECT_EQ(fs::exists(m_root / "store/real/hive.reg"), c.followed) << c.what;
        EXPECT_TRUE(fs::is_symlink(m_root / "store/hive.reg")) << c.what;
    }
}

// Another user's link planted in a hive's place, or further along its chain, as in a
// shared sticky folder: what it names is neither renamed aside, nor replaced, nor read,
// and the store is passed over as one that takes no writes (the machine-wide store's
// writes go to the per-user one), which the status line says.
TEST_F(HiveStore, AnotherUsersHiveLinkLeavesWhatItNamesAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
    struct Case {
        const char* what;
        const char* store; // the store's file; the machine-wide one when the user's exists
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string foreign;                                    // the link another user owns
        std::string victim;                                     // what the victim holds
        const char* read;                                       // BeginStr read back
    };
    // A valid hive, so reading through the link would return 10000.
    const std::string victimHive = kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n";
    // In the first case the target is not a hive, so a write that followed the link would set it
    // aside and start afresh.
    const Case cases[] = {
        {"a link in the hive's place",
         "hive.reg",
         {{"hive.reg", "@/victim/important.conf"}},
         "hive.reg",
         "no hive, so a write would set it aside\n",
         ""},
        {"a link further along the chain",
         "hive.reg",
         {{"hive.reg", "link2"}, {"link2", "@/victim/important.conf"}},
         "link2",
         victimHive,
         ""},
        {"the machine-wide store's link",
         "machine/hive.reg",
         {{"machine/hive.reg", "@/victim/important.conf"}},
         "machine/hive.reg",
         victimHive,
         "20000"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "machine");
        writeFile(m_root / "victim/important.conf", c.victim);
        // A leading '@' marks an absolute target under m_root.
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to.front() == '@' ? m_root.string() + to.substr(1) : to,
                               m_root / link);
        // Only the foreign link is re-owned; the others stay root's.
        ASSERT_EQ(lchown((m_root / c.foreign).c_str(), kNobody, kNobody), 0);
        const std::string store = (m_root / c.store).string();
        // The first two cases use the single-file store. The third uses the machine-wide and
        // per-user stores, with the link as the machine-wide file.
        if (std::string(c.store) == "hive.reg") {
            setenv("PELLMORA_HIVE", store.c_str(), 1);
        } else {
            useMachineAndUserStores(false);
            setenv("PELLMORA_HIVE_MACHINE", store.c_str(), 1);
        }

        EXPECT_NO_THROW(WriteRegString("BeginStr", "20000", kIex)) << c.what;
        EXPECT_EQ(TakeStoreNotice(),
                  "The settings file '" + store + "' was not used: the symbolic link '" +
                      (m_root / c.foreign).string() + "' belongs to another user (uid 65534)")
            << c.what;
        // In the third case the write goes to the per-user store under config, so 20000 is read
        // back from there.
        EXPECT_EQ(ReadRegString("BeginStr", kIex), c.read) << c.what;
        EXPECT_EQ(readFile(m_root / "victim/important.conf"), c.victim) << c.what;
        // The victim folder still holds exactly one entry: no copy was set aside and no temporary
        // file was left there.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "victim"), {}), 1) << c.what;
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(m_root / link)) << c.what;
    }
}

TEST_F(HiveStore, AWriteRemovesOnlyTheTemporaryFilesThatKilledWritesLeft) {
    writeFile(m_root / "elsewhere/target", "x");
    // The removed names are hive.reg.tmp- followed by exactly six letters or digits.
    const std::string left[] = {"hive.reg.tmp-a1B2c3", "hive.reg.tmp-ZZZZZZ"};
    for (const auto& name : left) writeFile(m_root / name, "half a hive");
    // Kept names: suffixes of the wrong length, one with a dot, another base name, one in a
    // subfolder, and a link whose six-character suffix matches but which must stay.
    const std::string kept[] = {"hive.reg.tmp-abc",    "hive.reg.tmp-abcdefg",
                                "hive.reg.tmp-ab.def", "other.reg.tmp-a1B2c3",
                                "hive.reg.tmp-link99", "sub/hive.reg.tmp-a1B2c3"};
    for (const auto& name : kept)
        if (name != "hive.reg.tmp-link99") writeFile(m_root / name, "not ours");
    // The link points to a file that must still hold "x" afterwards.
    fs::create_symlink(m_root / "elsewhere/target", m_root / "hive.reg.tmp-link99");

    WriteRegString("BeginStr", "20000", kIex);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "20000");
    for (const auto& name : left) EXPECT_FALSE(fs::exists(m_root / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(m_root / name))) << name;
    EXPECT_TRUE(fs::is_symlink(m_root / "hive.reg.tmp-link99"));
    EXPECT_EQ(readFile(m_root / "elsewhere/target"), "x");
}

TEST_F(HiveStore, AHiveThatIsASymbolicLinkStaysOneAndItsTargetIsWritten) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string target;                                     // the file written
        bool targetExists;
    };
    // A leading '@' marks an absolute target under m_root.
    const Case cases[] = {
        {"relative link", {{"hive.reg", "real/hive.reg"}}, "real/hive.reg", true},
        {"absolute link", {{"hive.reg", "@/real/hive.reg"}}, "real/hive.reg", true},
        {"chain of links",
         {{"hive.reg", "link2"}, {"link2", "real/other.reg"}},
         "real/other.reg",
         true},
        {"link to a file yet to be made", {{"hive.reg", "real/new.reg"}}, "real/new.reg", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "real");
        // Existing targets start with an [A] section that must survive the write.
        if (c.targetExists) writeFile(m_root / c.target, kHeader + "[A]\n\"Old\"=\"1\"\n");
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to.front() == '@' ? m_root.string() + to.substr(1) : to,
                               m_root / link);

        WriteRegString("BeginStr", "20000", kIex);
        EXPECT_EQ(ReadRegString("BeginStr", kIex), "20000") << c.what;
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(m_root / link)) << c.what;
        // An existing target gains a blank line before [A] and the new section; a new target gets
        // the header and then the section.
        EXPECT_EQ(readFile(m_root / c.target),
                  (c.targetExists ? kHeader + "\n[A]\n\"Old\"=\"1\"\n" : kHeader) +
                      "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n")
            << c.what;
        // The lock and the temporary file live beside the file written.
        EXPECT_TRUE(fs::exists(m_root / (c.target + ".lock"))) << c.what;
        // No lock is made beside the link itself.
        EXPECT_FALSE(fs::exists(hive() + ".lock")) << c.what;
    }
}

} // namespace
} // namespace pellmora::lang
