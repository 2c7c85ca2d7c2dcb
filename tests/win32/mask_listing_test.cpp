// Our matcher against the system's own: a folder of awkward names listed through
// FindFirstFileA with each mask, compared with the matcher over the full listing. The
// system also matches 8.3 short names ("*.tmp" finds "report.tmpl" by REPORT~1.TMP);
// the matcher never does, so hits that only a short name explains are left out. Every
// other difference is printed; under Wine it must be one of Wine's known departures from
// Windows, on Windows there must be none. ("*." is left out: Wine drops its final dot and
// lists every name, where Windows lists the names without an extension.)
#include "search/builtin_masks.h"
#include "search/mask.h"

#include "core/test_tree.h"
#include "win32/wine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <windows.h>

namespace pellmora::search {
namespace {

using test::TempTree;

// Names as the system's code page spells them; "\xC3\xA4" is two characters there.
// clang-format off
const char* const kNames[] = {
    "a.tmp", "report.tmpl", "long name.tmp", "x.tmp.bak", "noext", ".pec2bac", "x.pec2bac",
    "setup.$$$", "a.b$", "ab.c$", "doc.txt~", "doc~", "chklist", "chklist.chk", "CHKLIST.MS",
    "file.CHK", "x.fts", "x.ftd", "help.gid", "x.old", "x.prv", "x.err", "errorlog.txt",
    "errorlog.txt.bak", "~$doc.docx", "~tmp", "~", "a._mp", "x.dmp", "x.mch", "a.$x", "a.$",
    "a.@@@", "a.---", "mscreate.dir", "01234567.nch", "0123456.nch", "012345678.nch",
    "0abcdefg.nch", "imagedb.aid", "Thumbs.db", "thumbs.db.old", "x.log", "a..tmp", "a tmp",
    "a .tmp", ".tmp", "..tmp", "tmp", "x.TmP", "a.b.c.tmp", "x.bak~", "x.~mp", "~x.~y",
    "\xE9t\xE9.tmp", "a.\xC3\xA4$", "0\xC3\xA4" "23456.nch", "\xC3\xA4.bak", "a.b.c", "x.$$$.y",
    "12345678.1234", "a.tmp ", "b.tmp.",
};
// clang-format on

// Where Wine's listing departs from Windows' rules, which the matcher follows: a '?'
// before a dot or at the end of the mask may match nothing there ("????????.nch" finds
// "0123456.nch", "*.?" finds "noext"), and it never takes the dot itself. Each line is
// "mask | name | who lists it".
// clang-format off
const std::set<std::string> kWineDepartures = {
    "*.? | a tmp | matcher only",
    "*.? | chklist | matcher only",
    "*.? | doc~ | matcher only",
    "*.? | noext | matcher only",
    "*.? | tmp | matcher only",
    "*.? | ~ | matcher only",
    "*.? | ~tmp | matcher only",
    "0???????.nch | 0123456.nch | matcher only",
    "?.tmp | ..tmp | system only",
    "?.tmp | .tmp | matcher only",
};
// clang-format on

void createFile(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    ::CloseHandle(file);
}

struct Entry {
    std::string name;
    std::string shortName;
};

// Files only: the search's listing passes over entries with the directory attribute.
std::vector<Entry> listFiles(const std::string& pattern) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAA data;
    const HANDLE find = ::FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            entries.push_back({data.cFileName, data.cAlternateFileName});
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return entries;
}

TEST(MaskAgainstListing, EveryBuiltInAndTypedMaskListsWhatTheSystemLists) {
    TempTree tree;
    for (const char* name : kNames) createFile(tree.path(name));
    tree.make({"dir.tmp/", "folder.bak/"});
    const std::vector<Entry> all = listFiles(tree.path("*"));

    std::vector<std::string> masks(kBuiltinMasks.begin(), kBuiltinMasks.end());
    for (const char* typed : {"*.tmp", "*.~*", "*", "*.*", "?.tmp", "*.?", "a?", "*.tmp "})
        masks.emplace_back(typed);

    std::set<std::string> differences;
    for (const std::string& text : masks) {
        const Mask mask(text);
        std::set<std::string> system;
        for (const Entry& e : listFiles(tree.path(text))) system.insert(e.name);
        for (const Entry& e : all) {
            const bool ours = mask.matches(e.name);
            const bool theirs = system.contains(e.name);
            if (ours == theirs) continue;
            // Only the short name explains the system's hit: left out on purpose.
            if (theirs && !e.shortName.empty() && mask.matches(e.shortName)) continue;
            differences.insert(text + " | " + e.name + " | " +
                               (theirs ? "system only" : "matcher only"));
        }
    }
    std::cout << "Differences between the matcher and FindFirstFileA (" << differences.size()
              << "):\n";
    for (const auto& line : differences) std::cout << "  " << line << "\n";
    const std::set<std::string> expected =
        test::runsUnderWine() ? kWineDepartures : std::set<std::string>();
    for (const auto& line : differences)
        EXPECT_TRUE(expected.contains(line)) << "new difference: " << line;
    for (const auto& line : expected) EXPECT_TRUE(differences.contains(line)) << "gone: " << line;
}

} // namespace
} // namespace pellmora::search
