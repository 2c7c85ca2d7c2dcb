/*
 * Builds a throwaway folder tree for tests under the system temporary folder. The constructor
 * claims a fresh, randomly named root, and path joins relative names onto it with the platform
 * separator. make and makeFile create files, folders and links beneath the root. The destructor
 * adds owner rights on the root and removes the whole tree, ignoring any error. contentOf reads a
 * file's bytes back for comparison.
 */
#include "test_tree.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace pellmora::test {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
// Removal goes through a long path, which names each entry exactly: through a plain one
// Windows would take "sub." for "sub".
constexpr const char* kExactPrefix = "\\\\?\\";
#else
constexpr char kSeparator = '/';
constexpr const char* kExactPrefix = "";
#endif

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "pellmora-test-";
    // Twelve characters, each drawn from the 36 letters and digits; the minus one leaves out the
    // array's terminating null, so the modulo can never pick it.
    for (int i = 0; i < 12; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
    return name;
}

} // namespace

TempTree::TempTree() {
    const fs::path base = fs::temp_directory_path();
    // create_directory reports false for a name that exists: then another name is drawn.
    for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
        const fs::path candidate = base / randomName();
        if (fs::create_directory(candidate)) m_root = candidate.string();
    }
    // Reached only when all 100 drawn names already existed or could not be made.
    if (m_root.empty()) throw std::runtime_error("no temporary folder could be made");
}

TempTree::~TempTree() {
    std::error_code ignored;
    // Links inside are removed as links; remove_all never follows them.
    const fs::path root = kExactPrefix + m_root;
    // Owner rights are added back on the root before removal, in case a test took them away.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

std::string TempTree::path(const std::string& relative) const {
    std::string joined = m_root + kSeparator + relative;
    // Starts at the end of the root, so the root's own characters stay as they are. For example,
    // root "/tmp/r" with "a/b" gives "/tmp/r\a\b" on Windows.
    for (std::size_t i = m_root.size(); i < joined.size(); ++i)
        if (joined[i] == '/') joined[i] = kSeparator;
    return joined;
}

void TempTree::makeFile(const std::string& relative, const std::string& content) const {
    const fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void TempTree::make(std::initializer_list<std::string> entries) const {
    for (const std::string& entry : entries) {
        // " -> " is four characters, hence arrow + 4. The target is used as written, not joined to
        // the root: "l -> ../t" links l to "../t".
        if (const auto arrow = entry.find(" -> "); arrow != std::string::npos) {
            const fs::path link = path(entry.substr(0, arrow));
            fs::create_directories(link.parent_path());
            fs::create_symlink(entry.substr(arrow + 4), link);
        } else if (entry.ends_with('/')) {
            fs::create_directories(path(entry));
        } else {
            // Any other entry becomes a file holding the default content "x".
            makeFile(entry);
        }
    }
}

void TempTree::hide(const std::string& relative) const {
#ifdef _WIN32
    const std::string target = path(relative);
    const DWORD attributes = ::GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::SetFileAttributesA(target.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN))
        throw std::runtime_error("cannot hide " + target);
#else
    (void)relative;
#endif
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the stream is in a failed state and the range is empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace pellmora::test
