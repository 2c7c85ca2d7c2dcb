/*
 * Keeps found-list texts packed in blocks with compact file identities, and lets one list share
 * another's stored bytes. TextStore records only where each text ends; beginOf finds where it
 * starts from the previous end, by the same placement rule append follows. A FoundList either
 * fills its own store or borrows rows of another list's store through m_lender and m_lentRows,
 * with one check flag per entry in both cases. appendShared, assignShared, snapshot and removeIf
 * borrow where they can. An append of new text first copies borrowed texts into the list's own
 * store. clear swaps in a fresh store rather than emptying it, so borrowers keep their bytes.
 */
#include "ui/found_list.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace pellmora::ui {

// --- TextStore --------------------------------------------------------------------------

// A text starts where the previous one ended if it fits in that block; otherwise at the
// next block's start. Its end tells which: one that started earlier would not fit.
std::uint64_t TextStore::beginOf(std::size_t index) const {
    const std::uint64_t previous = index == 0 ? 0 : m_ends[index - 1];
    const std::uint64_t blockStart = previous - previous % kBlock;
    // With 1,048,576-byte blocks, a 1,000-byte text after an end at 1,048,000 ends at 1,049,576,
    // more than a block past 0, so it began at 1,048,576, the next block's start.
    if (m_ends[index] - blockStart <= kBlock) return previous;
    return previous % kBlock == 0 ? previous : blockStart + kBlock;
}

std::string_view TextStore::at(std::size_t index) const {
    const std::uint64_t begin = beginOf(index);
    const std::uint64_t length = m_ends[index] - begin;
    // An empty text returns before indexing m_blocks, because it may point into a block that was
    // never allocated.
    if (length == 0) return {};
    // A text longer than a block always starts on a fresh boundary, and all its blocks come from
    // one allocation, so it is contiguous past its first block.
    return {m_blocks[begin / kBlock] + begin % kBlock, static_cast<std::size_t>(length)};
}

platform::FileIdentity TextStore::identity(std::size_t index) const {
    const std::uint16_t place = m_places[index];
    // Place 0 means no identity was recorded for the text.
    if (place == 0) return {};
    // An identity past the table's room: one no file has, so the entry is never removed.
    if (place == kNoRoom) return {UINT64_MAX, m_objects[index], platform::FileKind::Other};
    platform::FileIdentity identity = m_placeTable[place - 1];
    identity.object = m_objects[index];
    return identity;
}

void TextStore::append(std::string_view text, const platform::FileIdentity& identity) {
    std::uint64_t begin = m_ends.empty() ? 0 : m_ends.back();
    const std::uint64_t used = begin % kBlock;
    // A text that would cross into the next block moves to that block's start. A long text
    // starting at used 0 stays where it is.
    if (used != 0 && used + text.size() > kBlock) begin += kBlock - used;
    const std::uint64_t end = begin + text.size();
    // Room for every block the text reaches that has none yet: one allocation.
    if (!text.empty() && (end - 1) / kBlock >= m_blocks.size()) {
        // With one block held and an end at 2,621,440, blocks (end - 1) / kBlock = 2 through 0 are
        // needed, so 2 more are allocated. Their bytes start uninitialised, and only written bytes
        // are read back.
        const std::uint64_t blocks = (end - 1) / kBlock + 1 - m_blocks.size();
        m_storage.push_back(std::make_unique_for_overwrite<char[]>(blocks * kBlock));
        for (std::uint64_t b = 0; b < blocks; ++b)
            m_blocks.push_back(m_storage.back().get() + b * kBlock);
    }
    if (!text.empty())
        std::copy(text.begin(), text.end(), m_blocks[begin / kBlock] + begin % kBlock);
    m_ends.push_back(end);
    std::uint16_t place = 0;
    if (identity.recorded()) {
        // The object number is zeroed so the table holds only (volume, kind) pairs. Places are
        // 1-based.
        const platform::FileIdentity key{identity.volume, 0, identity.kind};
        // Most entries share the pair of the one before.
        if (!m_places.empty() && m_places.back() != 0 && m_placeTable[m_places.back() - 1] == key)
            place = m_places.back();
        for (std::size_t i = 0; place == 0 && i < m_placeTable.size(); ++i)
            if (m_placeTable[i] == key) place = static_cast<std::uint16_t>(i + 1);
        // The table stops growing before a place could reach kNoRoom. Later new pairs get kNoRoom,
        // and identity() then gives one that matches no file.
        if (place == 0 && m_placeTable.size() + 1 < kNoRoom) {
            m_placeTable.push_back(key);
            place = static_cast<std::uint16_t>(m_placeTable.size());
        }
        if (place == 0) place = kNoRoom;
    }
    m_objects.push_back(identity.object);
    m_places.push_back(place);
}

void TextStore::clear() {
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_ends.clear();
    m_ends.shrink_to_fit();
    m_objects.clear();
    m_objects.shrink_to_fit();
    m_places.clear();
    m_places.shrink_to_fit();
    m_placeTable.clear();
}

// --- FoundList ----------------------------------------------------------------------------

FoundList::FoundList() : m_texts(std::make_shared<TextStore>()) {}

void FoundList::checkIndex(std::size_t index) const {
    // Every indexed accessor goes through here, so a bad index throws std::out_of_range naming it.
    if (index >= size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

std::string_view FoundList::at(std::size_t index) const {
    checkIndex(index);
    // A borrowed entry is read at its row in the lender's store, not at its own index.
    return m_lender ? m_lender->at(m_lentRows[index]) : m_texts->at(index);
}

bool FoundList::checked(std::size_t index) const {
    checkIndex(index);
    return m_checks[index];
}

platform::FileIdentity FoundList::identity(std::size_t index) const {
    checkIndex(index);
    return m_lender ? m_lender->identity(m_lentRows[index]) : m_texts->identity(index);
}

bool FoundList::setChecked(std::size_t index, bool isChecked) {
    checkIndex(index);
    // False when the flag already had that value.
    if (m_checks[index] == isChecked) return false;
    m_checks[index] = isChecked;
    return true;
}

void FoundList::append(std::string_view entry, const platform::FileIdentity& identity) {
    // A borrowed store can't take this list's texts, so the borrowed ones are copied in first and
    // the list owns its store from then on.
    if (m_lender) ownTexts();
    m_texts->append(entry, identity);
    m_checks.push_back(false);
}

void FoundList::appendShared(const FoundList& source, std::size_t index) {
    source.checkIndex(index);
    // Where the source itself borrows, the bytes are taken from its lender directly, so borrowing
    // never nests.
    const bool sourceLends = source.m_lender != nullptr;
    const std::shared_ptr<const TextStore>& store = sourceLends ? source.m_lender : source.m_texts;
    const std::size_t row = sourceLends ? source.m_lentRows[index] : index;
    // Bytes are shared only when this list is empty or already borrows that same store, and the
    // row fits 32 bits. Otherwise they are copied.
    if ((size() != 0 && m_lender != store) || row > UINT32_MAX) {
        append(source.at(index), source.identity(index));
        return;
    }
    m_lender = store;
    m_lentRows.push_back(static_cast<std::uint32_t>(row));
    m_checks.push_back(false);
}

void FoundList::assignShared(const FoundList& source) {
    // Assigning a list to itself only unchecks every entry.
    if (&source == this) {
        m_checks.assign(m_checks.size(), false);
        return;
    }
    // Starts a fresh store and bumps the clear count, so earlier views see a restart.
    clear();
    const std::size_t count = source.size();
    if (source.m_lender) {
        m_lender = source.m_lender;
        m_lentRows = source.m_lentRows;
    } else if (count != 0 && count - 1 <= UINT32_MAX) {
        m_lender = source.m_texts;
        m_lentRows.resize(count);
        std::iota(m_lentRows.begin(), m_lentRows.end(), std::uint32_t{0});
    } else {
        for (std::size_t i = 0; i < count; ++i) m_texts->append(source.at(i), source.identity(i));
    }
    m_checks.assign(count, false);
}

// The copy borrows rows, and the store only ever takes appends. This list's later appends leave
// those rows unchanged, and its clear gives it a new store while the copy keeps the old one.
FoundList FoundList::snapshot() const {
    FoundList copy;
    copy.assignShared(*this);
    copy.m_checks = m_checks;
    return copy;
}

void FoundList::removeIf(const std::function<bool(std::string_view)>& drop) {
    FoundList kept;
    for (std::size_t i = 0; i < size(); ++i) {
        if (drop(at(i))) continue;
        kept.appendShared(*this, i);
        // appendShared always pushes one flag, so back() is this entry's.
        kept.m_checks.back() = m_checks[i];
    }
    // One more than before, so a view sees the list started anew even though the kept entries
    // remain.
    kept.m_clears = m_clears + 1;
    *this = std::move(kept);
}

// Copies the borrowed texts into a store of this list's own, for an append of another kind.
void FoundList::ownTexts() {
    // The own store is empty while borrowing, so the copies take rows 0 onward, matching the
    // entries' indexes.
    for (const std::uint32_t row : m_lentRows)
        m_texts->append(m_lender->at(row), m_lender->identity(row));
    m_lender.reset();
    m_lentRows = {};
}

void FoundList::clear() {
    // A list that borrows these texts keeps them; this one starts a store of its own.
    m_texts = std::make_shared<TextStore>();
    m_lender.reset();
    m_lentRows = {};
    m_checks.clear();
    m_checks.shrink_to_fit();
    ++m_clears;
}

} // namespace pellmora::ui
