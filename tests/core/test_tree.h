#pragma once
// A scratch tree under a fresh temporary folder, removed again with the fixture.
#include <filesystem>
#include <initializer_list>
#include <string>

namespace pellmora::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // Entries relative to the root: "a/b.tmp" makes a file (and its folders), "a/c/"
    // makes a folder, "name -> target" a symbolic link.
    void make(std::initializer_list<std::string> entries) const;
    void makeFile(const std::string& relative, const std::string& content = "x") const;

private:
    std::string m_root;
};

} // namespace pellmora::test
