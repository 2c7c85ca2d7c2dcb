#include "win32/link_swapper.h"

#include "win32/wine.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <windows.h>

namespace pellmora::test {
namespace {

using namespace std::chrono_literals;

std::string backslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string windowsPath(const std::string& tree, const std::string& relative) {
    return tree + "\\" + backslashes(relative);
}

bool isReparsePoint(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// 0x2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, for a Windows in developer mode.
constexpr DWORD kFolderLinkFlags = SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2;

// Starts a Linux program (a full Linux path) with its arguments under Wine in `folder`;
// Wine gives no handle to wait on. A prefix with a drive for the Linux root finds the
// program by its path; a sealed one, which has none, only as "\\?\unix\...".
bool startLinuxProgram(const std::string& folder, const std::string& program,
                       const std::string& arguments) {
    if (!runsUnderWine()) return false;
    for (const std::string& spelt : {program, "\\\\?\\unix" + backslashes(program)}) {
        std::wstring line = utf16("\"" + spelt + "\" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              utf16(folder).c_str(), &startup, &process))
            continue;
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        return true;
    }
    return false;
}

// The swapping as a thread, where Windows makes links.
class ThreadSwapper final : public LinkSwapper {
public:
    ThreadSwapper(std::string folder, std::string aside, std::string target)
        : m_folder(utf16(folder)), m_aside(utf16(aside)), m_target(utf16(target)),
          m_thread([this] { run(); }) {}
    ~ThreadSwapper() override { stop(); }

    std::optional<long> stop() override {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
        return m_clean ? std::optional<long>(m_swaps) : std::nullopt;
    }

private:
    void run() {
        while (m_running) {
            if (!::MoveFileExW(m_folder.c_str(), m_aside.c_str(), 0)) break;
            const bool linked =
                ::CreateSymbolicLinkW(m_folder.c_str(), m_target.c_str(), kFolderLinkFlags);
            if (linked && !::RemoveDirectoryW(m_folder.c_str())) break;
            if (!::MoveFileExW(m_aside.c_str(), m_folder.c_str(), 0)) break;
            ++m_swaps;
        }
        m_clean = !m_running;
    }

    std::wstring m_folder, m_aside, m_target;
    std::atomic<bool> m_running = true;
    long m_swaps = 0;
    bool m_clean = false;
    std::thread m_thread;
};

// Perl's own calls, a few microseconds a swap; it ends when the file "swapping" goes, or
// after two minutes whatever happens to the test, with the folder back in place.
constexpr const char* kSwapScript = R"(my ($folder, $aside, $target) = @ARGV;
my ($n, $end) = (0, time + 120);
while (-e "swapping" && time < $end) {
    rename($folder, $aside) or last;
    symlink($target, $folder) or last;
    unlink($folder) or last;
    rename($aside, $folder) or last;
    $n++;
}
unlink($folder) if -l $folder;
rename($aside, $folder) if -d $aside && !-e $folder;
open(my $out, ">", "swaps.part") or exit 1;
print $out (-d $folder && !-l $folder ? $n : -1);
close $out;
rename("swaps.part", "swaps");
)";

class LinuxSwapper final : public LinkSwapper {
public:
    explicit LinuxSwapper(std::string tree) : m_tree(std::move(tree)) {}
    ~LinuxSwapper() override { stop(); }

    bool start(const std::string& folder, const std::string& aside, const std::string& target) {
        if (!makeFile(windowsPath(m_tree, "swap.pl"), kSwapScript) ||
            !makeFile(windowsPath(m_tree, "swapping"), ""))
            return false;
        m_started =
            startLinuxProgram(m_tree, "/usr/bin/perl",
                              "swap.pl \"" + folder + "\" \"" + aside + "\" \"" + target + "\"");
        // The first link seen shows that the swapping has begun.
        return m_started &&
               waitFor([&] { return isReparsePoint(windowsPath(m_tree, folder)); }, 10s);
    }

    std::optional<long> stop() override {
        if (!m_started) return std::nullopt;
        m_started = false;
        ::DeleteFileW(utf16(windowsPath(m_tree, "swapping")).c_str());
        const std::string swaps = windowsPath(m_tree, "swaps");
        if (!waitFor([&] { return exists(swaps); }, 10s)) return std::nullopt;
        const auto text = readWholeFile(swaps);
        if (!text || text->empty() || text->front() == '-') return std::nullopt;
        return std::stol(*text);
    }

private:
    std::string m_tree;
    bool m_started = false;
};

} // namespace

bool placeLink(const std::string& tree, const std::string& name, const std::string& target,
               bool toFolder) {
    const std::string link = windowsPath(tree, name);
    // Under Wine the call makes nothing: perl makes the link there.
    if (!runsUnderWine())
        return ::CreateSymbolicLinkW(utf16(link).c_str(), utf16(backslashes(target)).c_str(),
                                     toFolder ? kFolderLinkFlags : 0x2) &&
               isReparsePoint(link);
    const std::string done = windowsPath(tree, "linked");
    ::DeleteFileW(utf16(done).c_str());
    return makeFile(windowsPath(tree, "link.pl"),
                    "symlink($ARGV[0], $ARGV[1]) and open(my $out, '>', 'linked');\n") &&
           startLinuxProgram(tree, "/usr/bin/perl",
                             "link.pl \"" + target + "\" \"" + name + "\"") &&
           waitFor([&] { return exists(done); }, 10s);
}

std::unique_ptr<LinkSwapper> LinkSwapper::start(const std::string& tree, const std::string& folder,
                                                const std::string& aside,
                                                const std::string& target) {
    // A link made and removed again shows whether this system lets the test make one.
    const std::string probe = windowsPath(tree, "link-probe");
    if (::CreateSymbolicLinkW(utf16(probe).c_str(), L"..", kFolderLinkFlags) &&
        isReparsePoint(probe)) {
        ::RemoveDirectoryW(utf16(probe).c_str());
        return std::make_unique<ThreadSwapper>(windowsPath(tree, folder), windowsPath(tree, aside),
                                               backslashes(target));
    }
    auto swapper = std::make_unique<LinuxSwapper>(tree);
    if (!swapper->start(folder, aside, target)) return nullptr;
    return swapper;
}

} // namespace pellmora::test
