#pragma once
// The mask matcher as it stood before long masks went through a cache of state sets:
// every name walks the bit set of all mask positions. Kept as the reference the faster
// matcher must agree with.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::search::reference {

// A name's first and last bytes (up to 8 each, ASCII letters folded to lower case),
// packed once per name so that each mask of a folder pass turns most names away with a
// compare or two.
struct NameKey {
    std::uint64_t head = 0;     // the first byte in the lowest bits
    std::uint64_t tail = 0;     // the last byte in the lowest bits
    std::uint8_t headAscii = 0; // how many of those first bytes run ASCII from the start
    std::uint8_t tailAscii = 0; // how many of those last bytes run ASCII from the end
};
NameKey nameKey(std::string_view name);

class Mask {
public:
    explicit Mask(std::string_view text);

    // Safe to call from several threads at once; allocates nothing unless the mask is
    // hundreds of wildcards long.
    bool matches(std::string_view name) const;
    // The same answer, faster, for a name whose key is at hand.
    bool matches(std::string_view name, const NameKey& key) const;

    // An empty mask, one holding a path separator, one with characters no file name can
    // hold, or one that needs more characters than a name can have: it matches no name.
    bool matchesNothing() const { return m_nothing; }

private:
    enum class Op : std::uint8_t { Literal, Star, DosStar, DosQm, DosDot };
    struct Element {
        Op op;
        char32_t symbol; // case-folded character, for Literal only
    };
    struct Symbol {
        char32_t ch;   // case-folded character of the name
        bool dot;      // it is a '.'
        bool finalDot; // it is the last '.' of the name
    };

    void translate(std::string_view text, bool hadTrailingDot);
    void shortenQuestionRuns();
    void deriveFilter();
    bool mayMatch(std::string_view name) const;
    void step(std::size_t from, const Symbol& symbol, std::span<std::uint64_t> next,
              std::span<std::uint64_t> walked) const;
    bool accepts(std::span<const std::uint64_t> states) const;

    std::vector<Element> m_elements;
    std::size_t m_acceptFrom = 0; // every element from here on can match nothing at the end
    std::size_t m_needed = 0;     // characters every match spends, one byte at least each
    bool m_nothing = false;
    bool m_everything = false;
    // What every match must hold, checked on the name's bytes before the full matcher:
    // the mask's leading and trailing ASCII letters (case-folded) and one ASCII
    // non-letter from between them. Most names fail here after a byte or two.
    std::string m_prefix;
    std::string m_suffix;
    char m_required = 0; // 0: none
    // Up to 8 bytes of the prefix and suffix, packed as a NameKey packs a name.
    struct Packed {
        std::uint64_t value = 0;
        std::uint64_t bits = 0; // which bits of the key take part
        std::uint8_t length = 0;
    };
    Packed m_head;
    Packed m_tail;
};

inline bool maskMatches(std::string_view mask, std::string_view name) {
    return Mask(mask).matches(name);
}

} // namespace pellmora::search::reference
