#include "lang/settings_store.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::lang {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kIex = "\\SOFTWARE\\Microsoft\\IEX";
const std::string kHeader = "Pellmora hive 1\n";
const char* const kEnvironment[] = {"PELLMORA_HIVE", "PELLMORA_HIVE_MACHINE", "XDG_CONFIG_HOME",
                                    "HOME"};

void setEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The Linux hive files. Every store the code can reach points into a fresh temporary folder: a single-file
// store by default, the machine-wide and per-user places for the tests that unset it.
class HiveStore : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kEnvironment) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        char pattern[] = "/tmp/pellmora-hive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("PELLMORA_HIVE", hive().c_str(), 1);
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "machine/hive.reg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("HOME", (m_root / "home").c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < m_saved.size(); ++i)
            setEnvironment(kEnvironment[i], m_saved[i]);
        if (!m_root.empty()) fs::remove_all(m_root);
    }

    std::string hive() const { return m_root / "hive.reg"; }

    // Leaves PELLMORA_HIVE unset; a blocked machine-wide place lies under a regular file,
    // so its folder can't be created even by root, whom permission bits don't stop.
    void useMachineAndUserStores(bool machineBlocked) {
        unsetenv("PELLMORA_HIVE");
        if (!machineBlocked) return;
        writeFile(m_root / "blocker", "");
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "blocker/pellmora/hive.reg").c_str(), 1);
    }

    static void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    std::vector<std::string> tree() const {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            entries.push_back(fs::relative(entry.path(), m_root).string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    fs::path m_root;

private:
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(HiveStore, ReadingCreatesNoKeyFileOrFolder) {
    setenv("PELLMORA_HIVE", (m_root / "sub/hive.reg").c_str(), 1);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    useMachineAndUserStores(false);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    EXPECT_EQ(tree(), std::vector<std::string>{});

    const std::string other = kHeader + "[SOFTWARE\\Other]\n\"BeginStr\"=\"1\"\n";
    writeFile(m_root / "machine/hive.reg", other);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    EXPECT_EQ(readFile(m_root / "machine/hive.reg"), other);
    EXPECT_EQ(tree(), (std::vector<std::string>{"machine", "machine/hive.reg"}));
}

TEST_F(HiveStore, AWriteKeepsTheSpellingOfKeyAndValueNamesFirstWritten) {
    writeFile(hive(), kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n");
    WriteRegString("BEGINSTR", "30000", "software\\microsoft\\iex");
    EXPECT_EQ(readFile(hive()), kHeader + "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"30000\"\n");
}

TEST_F(HiveStore, AWriteChangesOnlyItsOwnValue) {
    const std::string before =
        kHeader + "\n[A]\n\"Raw\"=hex(1234):01,02\n\"D\"=dword:00000001\n"
                  "\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n\"Other\"=\"x\"\n";
    writeFile(hive(), before);
    fs::permissions(hive(), fs::perms(0640));
    WriteRegString("BeginStr", "20000", kIex);
    WriteRegString("New", "n", "\\A\\B");

    std::string after = before;
    after.replace(after.find("10000"), 5, "20000");
    EXPECT_EQ(readFile(hive()), after + "\n[A\\B]\n\"New\"=\"n\"\n");
    EXPECT_EQ(modeOf(hive()), 0640u); // the owner's choice of rights survives the replace
    EXPECT_EQ(tree(), (std::vector<std::string>{"hive.reg", "hive.reg.lock"}));
}

TEST_F(HiveStore, AnUnparseableHiveReadsEmptyAndIsNeverOverwritten) {
    const std::string contents[] = {
        "not a hive\n",
        kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\n",
        kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"20000\"\n\"X\"=dword:1\n",
    };
    for (const auto& text : contents) {
        writeFile(hive(), text);
        EXPECT_EQ(ReadRegString("BeginStr", kIex), "") << text;
        try {
            WriteRegString("X", "1", kIex);
            ADD_FAILURE() << "no error for " << text;
        } catch (const RegistryError& error) {
            EXPECT_STREQ(error.what(), "Failed to set data for 'X'");
        }
        EXPECT_EQ(readFile(hive()), text);
        EXPECT_EQ(tree(), (std::vector<std::string>{"hive.reg", "hive.reg.lock"}));
    }
}

TEST_F(HiveStore, WritesGoToTheMachineStoreOrElseToThePerUserOne) {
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
        {"no per-user place", true, nullptr, nullptr, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_root);
        fs::create_directory(m_root);
        setenv("PELLMORA_HIVE_MACHINE", (m_root / "machine/hive.reg").c_str(), 1);
        useMachineAndUserStores(c.machineBlocked);
        const auto inRoot = [&](const char* value) -> std::optional<std::string> {
            if (!value) return std::nullopt;
            return value[0] == '/' ? m_root.string() + value : value;
        };
        setEnvironment("XDG_CONFIG_HOME", inRoot(c.xdgConfigHome));
        setEnvironment("HOME", inRoot(c.home));

        WriteRegString("BeginStr", "20000", kIex);
        EXPECT_EQ(ReadRegString("BeginStr", kIex), c.file ? "20000" : "") << c.what;
        std::vector<std::string> expected = {c.machineBlocked ? "blocker" : "machine"};
        if (c.file) {
            const fs::path file = c.file;
            EXPECT_EQ(modeOf(m_root / file.parent_path()), c.folderMode) << c.what;
            EXPECT_EQ(modeOf(m_root / file), c.fileMode) << c.what;
            for (fs::path part = file; !part.empty(); part = part.parent_path())
                expected.push_back(part.string());
            expected.push_back(file.string() + ".lock");
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(tree(), expected) << c.what;
    }
}

TEST_F(HiveStore, ASingleFileStoreHasNoFallback) {
    writeFile(m_root / "blocker", "");
    setenv("PELLMORA_HIVE", (m_root / "blocker/hive.reg").c_str(), 1);
    WriteRegString("BeginStr", "20000", kIex);
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "");
    EXPECT_EQ(tree(), std::vector<std::string>{"blocker"});
}

TEST_F(HiveStore, ReadsLookInThePerUserStoreFirstValueByValue) {
    useMachineAndUserStores(false);
    writeFile(m_root / "machine/hive.reg",
              kHeader + "[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=\"10000\"\n"
                        "\"FontPackage\"=\"Tahoma\"\n[SOFTWARE\\MachineOnly]\n\"V\"=\"m\"\n");
    writeFile(m_root / "config/pellmora/hive.reg",
              kHeader + "[software\\microsoft\\iex]\n\"BeginStr\"=\"20000\"\n[SOFTWARE\\UserOnly]"
                        "\n\"V\"=\"u\"\n");
    EXPECT_EQ(ReadRegString("BeginStr", kIex), "20000");
    EXPECT_EQ(ReadRegString("FontPackage", kIex), "Tahoma");
    EXPECT_EQ(ReadRegString("V", "SOFTWARE\\MachineOnly"), "m");
    EXPECT_EQ(ReadRegString("V", "SOFTWARE\\UserOnly"), "u");
}

TEST_F(HiveStore, TwoInstancesWritingAtOnceKeepEachOthersValues) {
    constexpr int kValuesEach = 200;
    const char prefixes[] = {'A', 'B'};
    std::vector<pid_t> children;
    for (const char prefix : prefixes) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                for (int i = 0; i < kValuesEach; ++i)
                    WriteRegString(prefix + std::to_string(i), std::to_string(i), kIex);
            } catch (...) {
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
    for (const char prefix : prefixes)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(ReadRegString(prefix + std::to_string(i), kIex), std::to_string(i))
                << prefix << i;
}

} // namespace
} // namespace pellmora::lang
