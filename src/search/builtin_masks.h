#pragma once
// The built-in junk-file masks, in the order of the window's mask list.
#include <array>
#include <cstddef>
#include <string_view>

namespace pellmora::search {

// clang-format off
inline constexpr std::array<std::string_view, 27> kBuiltinMasks = {
    "*.log",        "*.??$",       "*.*~",  "*.bak",  "chklist.*",    "*.chk",
    "*.fts",        "*.ftd",       "*.gid", "*.old",  "*.prv",        "*.err",
    "errorlog.txt", "*.tmp",       "~*.*",  "*._mp",  "*.dmp",        "*.mch",
    "*.$*",         "*.$$$",       "*.@@@", "*.---",  "mscreate.dir", "0???????.nch",
    "imagedb.aid",  "Thumbs.db",   ".pec2bac",
};
// clang-format on

// Whether the built-in mask at index is checked at start: every one but the first
// ("*.log"). The window, pellmora-scan and the tests all ask here.
constexpr bool builtinMaskCheckedAtStart(std::size_t index) { return index != 0; }

// The typed masks at start.
inline constexpr std::string_view kDefaultTypedMasks = "*.tmp,*.~*";

} // namespace pellmora::search
