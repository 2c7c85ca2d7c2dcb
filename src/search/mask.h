#pragma once
// Junk-file masks with the wildcard rules of the Windows directory listing: `*` and `?`
// as FindFirstFile applies them (with its DOS_STAR, DOS_QM and DOS_DOT translation, and
// "*.*" meaning every name), compared without regard to case, long names only.
#include <string>
#include <string_view>

namespace pellmora::search {

class Mask {
public:
    explicit Mask(std::string_view text);

    bool matches(std::string_view name) const;

    // An empty mask, one holding a path separator, or one with characters no file name
    // can hold: it matches no name at all.
    bool matchesNothing() const { return m_nothing; }

private:
    std::string m_pattern; // translated and case-folded
    bool m_nothing = false;
    bool m_everything = false;
};

inline bool maskMatches(std::string_view mask, std::string_view name) {
    return Mask(mask).matches(name);
}

} // namespace pellmora::search
