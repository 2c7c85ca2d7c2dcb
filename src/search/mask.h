#pragma once
// Junk-file masks with the wildcard rules of the Windows directory listing: `*` and `?`
// as FindFirstFile applies them (with its DOS_STAR, DOS_QM and DOS_DOT translation, and
// "*.*" meaning every name), compared without regard to case, long names only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::search {

class Mask {
public:
    // A mask of this many elements or more answers through the sets of positions it has
    // already met (see Cache), so that a name costs the same however long the mask is.
    static constexpr std::size_t kCachedFrom = 128;
    // Bytes the cache may fill before it forgets what it holds and starts again.
    static constexpr std::size_t kCacheRoom = std::size_t{16} << 20;
    // Sets of positions a name may add to the cache; a name that meets more goes on through
    // the plain walk. Where sets rarely repeat (`*a` and 130 `?` over long names) each new
    // one costs the plain walk's step and more, so the cache must not take every character.
    static constexpr std::size_t kNewSetsPerName = 8;

    // The last four are there for tests, to send short masks through the cache too, to
    // make it forget at every new set, to hand names to the plain walk early, and to send
    // even a star and letters ("*.tmp") through the full matcher.
    explicit Mask(std::string_view text, std::size_t cachedFrom = kCachedFrom,
                  std::size_t cacheRoom = kCacheRoom, std::size_t newSetsPerName = kNewSetsPerName,
                  bool endsQuickly = true);

    // Safe to call from several threads at once (a long mask's cache is locked while a
    // name goes through it); allocates nothing unless the mask is long.
    bool matches(std::string_view name) const;

    // An empty mask, one holding a path separator, one with characters no file name can
    // hold, or one that needs more characters than a name can have: it matches no name.
    bool matchesNothing() const { return m_nothing; }

    // The byte every name the mask matches ends with (an ASCII letter folded to lower
    // case), as long as that name's last byte is ASCII at all; 0 when any byte may end it.
    // firstByte: the same at the start.
    unsigned char lastByte() const {
        return m_suffix.empty() ? 0 : static_cast<unsigned char>(m_suffix.back());
    }
    unsigned char firstByte() const {
        return m_prefix.empty() ? 0 : static_cast<unsigned char>(m_prefix.front());
    }
    // A byte (not a letter) every name the mask matches holds; 0 when it can't tell.
    unsigned char requiredByte() const { return static_cast<unsigned char>(m_required); }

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
    bool walk(std::string_view name, std::size_t pos, std::span<const std::uint32_t> from) const;
    struct Cache;
    bool matchesCached(std::string_view name) const;
    std::int32_t advance(Cache& cache, std::int32_t from, const Symbol& symbol,
                         std::uint32_t symbolClass) const;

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
    // The mask is a star and ASCII letters ("*.tmp", "*~"): a name whose last bytes are
    // ASCII matches just when it ends in them.
    bool m_starThenSuffix = false;
    std::shared_ptr<Cache> m_cache; // long masks only; copies of the mask share it
};

// One folder's file names, filed for the masks, so that a mask is tried only on the
// names that can start and end as its every match must, or that hold the byte it needs.
// The names are kept as views: their bytes must stay until clear().
class NameIndex {
public:
    void clear();
    void add(std::string_view name); // the next name of the folder
    // The names (by the order they were added, ascending) the mask may match; it matches
    // none of the others.
    void candidates(const Mask& mask, std::vector<std::uint32_t>& out) const;

private:
    // A name's byte folded; every byte outside ASCII is one value, since a letter outside
    // ASCII may fold into any mask's letter.
    static constexpr std::uint8_t kNotAscii = 0x80;
    static std::uint8_t filed(unsigned char byte);
    static void withByte(const std::vector<std::uint8_t>& bytes, std::uint8_t byte,
                         std::vector<std::uint32_t>& out);
    void holding(char byte, std::vector<std::uint32_t>& out) const;

    std::vector<std::uint8_t> m_last;
    std::vector<std::uint8_t> m_first;
    std::vector<std::string_view> m_names;
};

inline bool maskMatches(std::string_view mask, std::string_view name) {
    return Mask(mask).matches(name);
}

} // namespace pellmora::search
