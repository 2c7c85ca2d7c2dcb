#include "search/mask.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <numeric>
#include <unordered_map>

namespace pellmora::search {
namespace {

// Bytes that do not start well-formed UTF-8 become symbols above the Unicode range, so
// they only ever equal the very same byte.
constexpr char32_t kRawByte = 0x110000;

// Room for masks of up to 511 elements on the stack; longer ones spill to the heap.
constexpr std::size_t kInlineWords = 8;

// The most characters a file name holds: 255 bytes on Linux, 255 UTF-16 units on Windows.
constexpr std::size_t kMaxNameCharacters = 255;

char32_t decodeNext(std::string_view text, std::size_t& pos) {
    if (const auto c = platform::decodeUtf8(text, pos)) return *c;
    return kRawByte + static_cast<unsigned char>(text[pos++]);
}

char32_t foldLatinExtendedA(char32_t c) {
    // clang-format off
    switch (c) {
    case 0x130: case 0x131: case 0x138: case 0x149: return c; // no one-to-one partner
    case 0x178: return 0xFF;
    case 0x17F: return U's';
    default: break;
    }
    // clang-format on
    const bool upperIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == (upperIsOdd ? 1u : 0u)) ? c + 1 : c;
}

char32_t foldGreek(char32_t c) {
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x3D8 && c <= 0x3EF) return c % 2 == 0 ? c + 1 : c;
    // clang-format off
    switch (c) {
    case 0x370: case 0x372: case 0x376: case 0x3F7: case 0x3FA: return c + 1;
    case 0x37F: return 0x3F3;
    case 0x386: return 0x3AC;
    case 0x388: case 0x389: case 0x38A: return c + 0x25;
    case 0x38C: return 0x3CC;
    case 0x38E: case 0x38F: return c + 0x3F;
    case 0x3C2: return 0x3C3; // final sigma
    case 0x3CF: return 0x3D7;
    case 0x3D0: return 0x3B2;
    case 0x3D1: case 0x3F4: return 0x3B8;
    case 0x3D5: return 0x3C6;
    case 0x3D6: return 0x3C0;
    case 0x3F0: return 0x3BA;
    case 0x3F1: return 0x3C1;
    case 0x3F5: return 0x3B5;
    case 0x3F9: return 0x3F2;
    case 0x3FD: case 0x3FE: case 0x3FF: return c - 0x82;
    default: return c;
    }
    // clang-format on
}

char32_t foldCyrillic(char32_t c) {
    if (c < 0x410) return c + 0x50;
    if (c < 0x430) return c + 0x20;
    if (c < 0x460) return c;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 1 ? c + 1 : c;
    const bool paired = c <= 0x481 || (c >= 0x48A && c != 0x4CF);
    return paired && c % 2 == 0 ? c + 1 : c;
}

// Simple case folding for the scripts file names commonly use; Windows compares names
// through an upper-case table, which pairs the same letters.
char32_t foldCase(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    if (c < 0x100) {
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
        return c == 0xB5 ? 0x3BC : c; // micro sign folds to mu
    }
    if (c < 0x180) return foldLatinExtendedA(c);
    if (c >= 0x370 && c < 0x400) return foldGreek(c);
    if (c >= 0x400 && c < 0x530) return foldCyrillic(c);
    return c;
}

// '<', '>' and '"' are how Windows spells its DOS wildcards internally, so a typed one
// must not act as a wildcard; like the other characters here, no name can hold it.
bool holdsForbiddenByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || std::string_view("/\\:\"<>|").find(ch) != std::string_view::npos;
    });
}

bool test(std::span<const std::uint64_t> bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64)) & 1u;
}

void set(std::span<std::uint64_t> bits, std::size_t i) {
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
}

bool none(std::span<const std::uint64_t> bits) {
    return std::all_of(bits.begin(), bits.end(), [](std::uint64_t w) { return w == 0; });
}

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

enum class Fit { No, Yes, Unsure };

// Whether `bytes`, read from the end (or the start), spell `folded` symbol by symbol. An
// ASCII byte is always a symbol of its own; a byte above it can start a letter that
// folds to an ASCII one, so there the question goes to the full matcher.
Fit spells(std::string_view bytes, std::string_view folded, bool fromEnd) {
    for (std::size_t k = 0; k < folded.size(); ++k) {
        const std::size_t i = fromEnd ? bytes.size() - 1 - k : k;
        const std::size_t j = fromEnd ? folded.size() - 1 - k : k;
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return Fit::Unsure;
        if (platform::asciiLower(bytes[i]) != folded[j]) return Fit::No;
    }
    return Fit::Yes;
}

} // namespace

Mask::Mask(std::string_view text, std::size_t cachedFrom, std::size_t cacheRoom,
           std::size_t newSetsPerName, bool endsQuickly) {
    // FindFirstFile drops trailing dots and blanks of the last path component before it
    // looks at wildcards, but remembers the dot so that "*." still means "no extension".
    const bool hadTrailingDot = !text.empty() && text.back() == '.';
    const auto keep = text.find_last_not_of(". ");
    text = keep == std::string_view::npos ? std::string_view{} : text.substr(0, keep + 1);
    if (text.empty() || holdsForbiddenByte(text)) {
        m_nothing = true;
        return;
    }
    if (text == "*.*") {
        m_everything = true;
        return;
    }
    translate(text, hadTrailingDot);
    shortenQuestionRuns();
    m_everything = m_elements.size() == 1 && m_elements[0].op == Op::Star;
    m_acceptFrom = m_elements.size();
    while (m_acceptFrom > 0 && m_elements[m_acceptFrom - 1].op != Op::Literal) --m_acceptFrom;
    // A letter takes one character, and so does a dot wildcard that a letter follows.
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const Op op = m_elements[i].op;
        if (op == Op::Literal || (op == Op::DosDot && i < m_acceptFrom)) ++m_needed;
    }
    if (m_needed > kMaxNameCharacters) {
        m_nothing = true;
        return;
    }
    deriveFilter();
    m_starThenSuffix = m_starThenSuffix && endsQuickly;
    if (m_elements.size() >= cachedFrom)
        m_cache = std::make_shared<Cache>(*this, cacheRoom, newSetsPerName);
}

// A run of more '?' than a name has characters is never used up by the characters it
// takes: it takes them up to a dot or the end, and there the rest of it stands aside. A
// run one longer than a name can be does just that, so longer runs are cut to it.
void Mask::shortenQuestionRuns() {
    std::size_t kept = 0, run = 0;
    for (const Element& element : m_elements) {
        run = element.op == Op::DosQm ? run + 1 : 0;
        if (run <= kMaxNameCharacters + 1) m_elements[kept++] = element;
    }
    m_elements.resize(kept);
}

// A literal of the mask is never skipped: every match spends one name symbol on it. So
// the leading literals must spell the name's first symbols, the trailing ones its last.
void Mask::deriveFilter() {
    const auto asciiLiteral = [](const Element& e) {
        return e.op == Op::Literal && e.symbol < 0x80;
    };
    std::size_t lead = 0;
    while (lead < m_elements.size() && asciiLiteral(m_elements[lead])) {
        m_prefix.push_back(static_cast<char>(m_elements[lead].symbol));
        ++lead;
    }
    std::size_t trail = m_elements.size();
    while (trail > lead && asciiLiteral(m_elements[trail - 1])) --trail;
    for (std::size_t i = trail; i < m_elements.size(); ++i)
        m_suffix.push_back(static_cast<char>(m_elements[i].symbol));
    const Op first = m_elements.front().op;
    // ("*." is a star and no letter: it means no dot at all.)
    m_starThenSuffix =
        trail == 1 && !m_suffix.empty() && (first == Op::Star || first == Op::DosStar);
    // A non-letter folds to nothing else, so the name holds that very byte.
    for (std::size_t i = lead; i < trail && m_required == 0; ++i) {
        const Element& e = m_elements[i];
        if (asciiLiteral(e) && !isAsciiLetter(e.symbol) && e.symbol != U'.')
            m_required = static_cast<char>(e.symbol);
    }
}

bool Mask::mayMatch(std::string_view name) const {
    if (name.size() < m_needed) return false;
    if (spells(name, m_suffix, true) == Fit::No) return false;
    if (spells(name, m_prefix, false) == Fit::No) return false;
    return m_required == 0 || name.find(m_required) != std::string_view::npos;
}

void Mask::translate(std::string_view text, bool hadTrailingDot) {
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        const char after = i + 1 < text.size() ? text[i + 1] : '\0';
        Op op = Op::Literal;
        if (ch == '*')
            op = after == '.' ? Op::DosStar : Op::Star;
        else if (ch == '?')
            op = Op::DosQm;
        else if (ch == '.' && (after == '?' || after == '*'))
            op = Op::DosDot;
        if (op == Op::Literal) {
            m_elements.push_back({op, foldCase(decodeNext(text, i))});
            continue;
        }
        ++i;
        m_elements.push_back({op, 0});
    }
    if (hadTrailingDot && m_elements.back().op == Op::Star) m_elements.back().op = Op::DosStar;
    // A run of stars matches what one star does, and "*?*" what "?*" does: the '?' takes
    // the first character the stars would take, or stands aside where that is a dot, as
    // it would anywhere. Keeping the short forms keeps the state set small.
    std::size_t kept = 0;
    const auto isStar = [&](std::size_t fromEnd) {
        return kept >= fromEnd && m_elements[kept - fromEnd].op == Op::Star;
    };
    for (const Element& element : m_elements) {
        m_elements[kept++] = element;
        for (bool changed = true; changed;) {
            changed = false;
            if (isStar(1) && isStar(2)) {
                --kept;
                changed = true;
            } else if (isStar(1) && isStar(3) && m_elements[kept - 2].op == Op::DosQm) {
                m_elements[kept - 3] = m_elements[kept - 2];
                m_elements[kept - 2] = m_elements[kept - 1];
                --kept;
                changed = true;
            }
        }
    }
    m_elements.resize(kept);
}

bool Mask::matches(std::string_view name) const {
    if (m_nothing || name.empty()) return false;
    if (m_everything) return true;
    if (m_starThenSuffix && name.size() >= m_suffix.size()) {
        // The star takes whatever comes before; a star before a dot ("*.tmp") stops at the
        // name's last dot, which is then the suffix's own.
        if (const Fit fit = spells(name, m_suffix, true); fit != Fit::Unsure)
            return fit == Fit::Yes;
    }
    if (!mayMatch(name)) return false;
    if (m_cache) return matchesCached(name);
    static constexpr std::uint32_t kStart[] = {0};
    return walk(name, 0, kStart);
}

// The plain walk over the name from byte `pos` on, where the mask stands at the positions
// `from` (ascending). One bit per mask position (plus one for "all of the mask used"): the
// positions the name read so far can have reached. This keeps the work linear in the name.
bool Mask::walk(std::string_view name, std::size_t pos, std::span<const std::uint32_t> from) const {
    const std::size_t words = (m_elements.size() + 1 + 63) / 64;
    std::array<std::uint64_t, 3 * kInlineWords> inlineBits{};
    std::vector<std::uint64_t> spilled;
    std::span<std::uint64_t> bits(inlineBits);
    if (3 * words > inlineBits.size()) {
        spilled.resize(3 * words);
        bits = spilled;
    }
    auto current = bits.subspan(0, words);
    auto next = bits.subspan(words, words);
    const auto walked = bits.subspan(2 * words, words);
    for (const std::uint32_t p : from) set(current, p);

    const std::size_t lastDot = name.rfind('.');
    while (pos < name.size()) {
        const bool finalDot = pos == lastDot;
        const char32_t ch = foldCase(decodeNext(name, pos));
        const Symbol symbol{ch, ch == U'.', finalDot};
        std::fill(next.begin(), next.end(), 0);
        std::fill(walked.begin(), walked.end(), 0);
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t rest = current[w]; rest != 0; rest &= rest - 1)
                step(w * 64 + static_cast<std::size_t>(std::countr_zero(rest)), symbol, next,
                     walked);
        }
        if (none(next)) return false;
        std::swap(current, next);
    }
    return accepts(current);
}

// Follows the mask from position `from` over one name character: records where the mask
// stands after it, passing over wildcards that may match nothing here.
void Mask::step(std::size_t from, const Symbol& symbol, std::span<std::uint64_t> next,
                std::span<std::uint64_t> walked) const {
    const std::size_t end = m_elements.size();
    if (from == end) return;
    for (std::size_t p = from; p < end; ++p) {
        if (test(walked, p)) return;
        set(walked, p);
        const Element& element = m_elements[p];
        switch (element.op) {
        case Op::Star: set(next, p); break;
        case Op::DosStar:
            // It may swallow dots, except that the last one ends it.
            set(next, symbol.finalDot ? p + 1 : p);
            break;
        case Op::DosQm:
            if (symbol.dot) break; // stands aside for the dot
            set(next, p + 1);
            return;
        case Op::DosDot:
            if (symbol.dot) set(next, p + 1);
            return;
        case Op::Literal:
            if (element.symbol == symbol.ch) set(next, p + 1);
            return;
        }
    }
    // Running off the end of the mask still counts this character as matched, as the
    // Windows matcher does: "a?" takes "a." too (a name Windows itself cannot create).
    set(next, end);
}

bool Mask::accepts(std::span<const std::uint64_t> states) const {
    // At the end of the name every wildcard can match nothing, letters cannot.
    for (std::size_t i = m_acceptFrom; i <= m_elements.size(); ++i)
        if (test(states, i)) return true;
    return false;
}

// The positions a long mask stands at after some characters of a name, remembered with
// where each kind of next character takes them. The walk over the mask's positions runs
// once for each such set and kind of character, not once per name, so a name costs a
// lookup per character however long the mask is. The kinds: a character that no letter
// of the mask names, a dot, the name's last dot, and each letter the mask holds, since
// every character of one kind steps the mask alike. Should the remembered sets outgrow
// their room, they are all forgotten and found again as names need them.
struct Mask::Cache {
    static constexpr std::int32_t kUnknown = -1;
    static constexpr std::int32_t kDead = -2;
    static constexpr std::uint32_t kOther = 0, kDot = 1, kFinalDot = 2;

    struct State {
        std::vector<std::uint32_t> positions; // ascending
        bool accepting;
    };

    // A new set costs a step of the plain walk plus its own keeping, which doesn't grow with
    // the mask as the step does; so a name may add `newSets` for every 512 positions.
    Cache(const Mask& mask, std::size_t bytes, std::size_t newSets)
        : room(bytes), acceptFrom(mask.m_acceptFrom),
          newSetsPerName(newSets * (1 + mask.m_elements.size() / (64 * kInlineWords))),
          stepNext((mask.m_elements.size() + 1 + 63) / 64), stepWalked(stepNext.size()) {
        std::vector<char32_t> letters;
        for (const Element& e : mask.m_elements)
            if (e.op == Op::Literal && e.symbol != U'.') letters.push_back(e.symbol);
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
        classes = 3;
        for (const char32_t letter : letters) {
            if (letter < 0x80)
                asciiClass[letter] = classes++;
            else
                otherClass.push_back({letter, classes++});
        }
        reset();
    }

    std::uint32_t classOf(const Symbol& symbol) const {
        if (symbol.finalDot) return kFinalDot;
        if (symbol.dot) return kDot;
        if (symbol.ch < 0x80) return asciiClass[symbol.ch];
        const auto it =
            std::lower_bound(otherClass.begin(), otherClass.end(), symbol.ch,
                             [](const auto& entry, char32_t ch) { return entry.first < ch; });
        return it != otherClass.end() && it->first == symbol.ch ? it->second : kOther;
    }

    static std::string_view keyOf(const std::vector<std::uint32_t>& positions) {
        return {reinterpret_cast<const char*>(positions.data()),
                positions.size() * sizeof(std::uint32_t)};
    }

    std::int32_t add(const std::vector<std::uint32_t>& positions) {
        const auto id = static_cast<std::int32_t>(states.size());
        const bool accepting = !positions.empty() && positions.back() >= acceptFrom;
        states.push_back({positions, accepting});
        moves.resize(moves.size() + classes, kUnknown);
        index.emplace(keyOf(states.back().positions), id);
        used +=
            states.back().positions.size() * sizeof(std::uint32_t) + classes * sizeof(std::int32_t);
        return id;
    }

    // Forgets every set but the one a name starts at, which stays state 0.
    void reset() {
        index.clear();
        states.clear();
        moves.clear();
        used = 0;
        add({0});
    }

    std::mutex lock;
    std::size_t room;
    std::size_t acceptFrom;
    std::size_t newSetsPerName;
    std::array<std::uint32_t, 0x80> asciiClass{};               // kOther unless the mask names it
    std::vector<std::pair<char32_t, std::uint32_t>> otherClass; // ascending
    std::uint32_t classes = 0;
    std::vector<State> states;
    std::vector<std::int32_t> moves; // [state * classes + class]: a state, kUnknown or kDead
    std::unordered_map<std::string_view, std::int32_t> index; // keys point into states
    std::size_t used = 0;
    // Room for one step of advance, kept so that a step allocates nothing it doesn't keep.
    std::vector<std::uint64_t> stepNext;
    std::vector<std::uint64_t> stepWalked;
    std::vector<std::uint32_t> stepPositions;
};

bool Mask::matchesCached(std::string_view name) const {
    Cache& cache = *m_cache;
    std::unique_lock guard(cache.lock);
    std::int32_t state = 0;
    std::size_t newSets = 0;
    const std::size_t lastDot = name.rfind('.');
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t at = pos;
        const bool finalDot = pos == lastDot;
        const char32_t ch = foldCase(decodeNext(name, pos));
        const Symbol symbol{ch, ch == U'.', finalDot};
        const std::uint32_t symbolClass = cache.classOf(symbol);
        std::int32_t to =
            cache.moves[static_cast<std::size_t>(state) * cache.classes + symbolClass];
        if (to == Cache::kUnknown) {
            if (newSets++ == cache.newSetsPerName) {
                // The rest of this name goes the plain way, from where the cache stands.
                const std::vector<std::uint32_t> positions =
                    cache.states[static_cast<std::size_t>(state)].positions;
                guard.unlock();
                return walk(name, at, positions);
            }
            to = advance(cache, state, symbol, symbolClass);
        }
        if (to == Cache::kDead) return false;
        state = to;
    }
    return cache.states[static_cast<std::size_t>(state)].accepting;
}

// Steps every position of state `from` over one character and records where that leads.
std::int32_t Mask::advance(Cache& cache, std::int32_t from, const Symbol& symbol,
                           std::uint32_t symbolClass) const {
    std::vector<std::uint64_t>& next = cache.stepNext;
    std::vector<std::uint64_t>& walked = cache.stepWalked;
    std::fill(next.begin(), next.end(), 0);
    std::fill(walked.begin(), walked.end(), 0);
    for (const std::uint32_t p : cache.states[static_cast<std::size_t>(from)].positions)
        step(p, symbol, next, walked);
    std::int32_t to = Cache::kDead;
    if (!none(next)) {
        std::vector<std::uint32_t>& positions = cache.stepPositions;
        positions.clear();
        for (std::size_t w = 0; w < next.size(); ++w) {
            for (std::uint64_t rest = next[w]; rest != 0; rest &= rest - 1)
                positions.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(rest)));
        }
        if (const auto found = cache.index.find(Cache::keyOf(positions));
            found != cache.index.end()) {
            to = found->second;
        } else {
            if (cache.used > cache.room) {
                cache.reset();
                from = -1; // its moves are forgotten with it
            }
            to = cache.add(positions);
        }
    }
    if (from >= 0) cache.moves[static_cast<std::size_t>(from) * cache.classes + symbolClass] = to;
    return to;
}

std::uint8_t NameIndex::filed(unsigned char byte) {
    if (byte >= 0x80) return kNotAscii;
    return static_cast<std::uint8_t>(platform::asciiLower(static_cast<char>(byte)));
}

void NameIndex::clear() {
    m_last.clear();
    m_first.clear();
    m_names.clear();
}

void NameIndex::add(std::string_view name) {
    // No mask matches an empty name; filed as outside ASCII, it goes on to the matcher,
    // which says so.
    m_last.push_back(name.empty() ? kNotAscii : filed(static_cast<unsigned char>(name.back())));
    m_first.push_back(name.empty() ? kNotAscii : filed(static_cast<unsigned char>(name.front())));
    m_names.push_back(name);
}

// The names whose byte is `byte` or outside ASCII, eight at a time: a byte of a word is
// zero where it equals, and its top bit is set where it lies outside ASCII.
void NameIndex::withByte(const std::vector<std::uint8_t>& bytes, std::uint8_t byte,
                         std::vector<std::uint32_t>& out) {
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F, kHigh = ~kLow;
        const std::uint64_t wanted = 0x0101010101010101 * byte;
        for (; k + 8 <= bytes.size(); k += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + k, sizeof word);
            const std::uint64_t diff = word ^ wanted;
            const std::uint64_t equal = ~(((diff & kLow) + kLow) | diff) & kHigh;
            for (std::uint64_t hits = equal | (word & kHigh); hits != 0; hits &= hits - 1)
                out.push_back(static_cast<std::uint32_t>(k + std::countr_zero(hits) / 8));
        }
    }
    for (; k < bytes.size(); ++k)
        if (bytes[k] == byte || bytes[k] == kNotAscii) out.push_back(static_cast<std::uint32_t>(k));
}

void NameIndex::holding(char byte, std::vector<std::uint32_t>& out) const {
    for (std::size_t k = 0; k < m_names.size(); ++k)
        if (m_names[k].find(byte) != std::string_view::npos)
            out.push_back(static_cast<std::uint32_t>(k));
}

void NameIndex::candidates(const Mask& mask, std::vector<std::uint32_t>& out) const {
    out.clear();
    if (mask.matchesNothing()) return;
    if (const unsigned char last = mask.lastByte(); last != 0) {
        withByte(m_last, last, out);
    } else if (const unsigned char first = mask.firstByte(); first != 0) {
        withByte(m_first, first, out);
    } else if (const unsigned char required = mask.requiredByte(); required != 0) {
        holding(static_cast<char>(required), out);
    } else {
        out.resize(m_names.size());
        std::iota(out.begin(), out.end(), std::uint32_t{0});
    }
}

} // namespace pellmora::search
