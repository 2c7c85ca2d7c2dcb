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
    // The root, the platform's separator and `relative`, whose '/' become that separator;
    // path("") is the root followed by one separator.
    std::string path(const std::string& relative) const;

    // Entries relative to the root: "a/b.tmp" makes a file (and its folders), "a/c/"
    // makes a folder, "name -> target" a symbolic link (Linux).
    void make(std::initializer_list<std::string> entries) const;
    void makeFile(const std::string& relative, const std::string& content = "x") const;
    // Makes an entry hidden: Windows sets its hidden attribute; on Linux a hidden name
    // starts with a dot, which the test has given it already.
    void hide(const std::string& relative) const;

private:
    std::string m_root;
};

// The bytes of the file at path; empty where it can't be read.
std::string contentOf(const std::string& path);

} // namespace pellmora::test
