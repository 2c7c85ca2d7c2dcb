#include "test_tree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pellmora::test {

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "pellmora-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

TempTree::~TempTree() {
    std::error_code ignored;
    // Links inside are removed as links; remove_all never follows them.
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_root, ignored);
}

void TempTree::makeFile(const std::string& relative, const std::string& content) const {
    const fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void TempTree::make(std::initializer_list<std::string> entries) const {
    for (const std::string& entry : entries) {
        if (const auto arrow = entry.find(" -> "); arrow != std::string::npos) {
            const fs::path link = path(entry.substr(0, arrow));
            fs::create_directories(link.parent_path());
            fs::create_symlink(entry.substr(arrow + 4), link);
        } else if (entry.ends_with('/')) {
            fs::create_directories(path(entry));
        } else {
            makeFile(entry);
        }
    }
}

} // namespace pellmora::test
