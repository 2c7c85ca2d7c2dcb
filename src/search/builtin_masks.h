#pragma once
// The built-in junk-file masks, in the order of the window's mask list. At start every
// one but the first ("*.log") is checked.
#include <array>
#include <string_view>

namespace pellmora::search {

inline constexpr std::array<std::string_view, 27> kBuiltinMasks = {
    "*.log",        "*.??$",       "*.*~",  "*.bak",  "chklist.*",    "*.chk",
    "*.fts",        "*.ftd",       "*.gid", "*.old",  "*.prv",        "*.err",
    "errorlog.txt", "*.tmp",       "~*.*",  "*._mp",  "*.dmp",        "*.mch",
    "*.$*",         "*.$$$",       "*.@@@", "*.---",  "mscreate.dir", "0???????.nch",
    "imagedb.aid",  "Thumbs.db",   ".pec2bac",
};

// The typed masks at start.
inline constexpr std::string_view kDefaultTypedMasks = "*.tmp,*.~*";

} // namespace pellmora::search
