#pragma once
// The entries of a found list: texts as their exact bytes in large blocks, and one check
// flag each. An entry copied from another list can share that list's bytes instead, so a
// list rebuilt from another costs no copy. The window's lists and pellmora-scan's both
// keep their paths here.
#include "platform/file_identity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::ui {

// Texts packed end to end in blocks of 1 MiB: a growing list never copies what it
// holds, and wastes at most the tail of its last block. A text never spans two blocks,
// except one longer than a block, which gets room of its own.
// Each text keeps the identity of the file it names in 10 bytes: the object number, and
// one of at most 65,535 (volume, kind) pairs the store has met.
class TextStore {
public:
    std::size_t size() const { return m_ends.size(); }
    std::string_view at(std::size_t index) const;             // index must be below size()
    platform::FileIdentity identity(std::size_t index) const; // index must be below size()
    void append(std::string_view text, const platform::FileIdentity& identity = {});
    void clear();

private:
    static constexpr std::uint64_t kBlock = 1u << 20;
    static constexpr std::uint16_t kNoRoom = UINT16_MAX; // a place past the table's room
    std::uint64_t beginOf(std::size_t index) const;

    std::vector<std::unique_ptr<char[]>> m_storage;   // the allocations
    std::vector<char*> m_blocks;                      // start of each block of the offset space
    std::vector<std::uint64_t> m_ends;                // end offset of each text in that space
    std::vector<std::uint64_t> m_objects;             // each text's object number
    std::vector<std::uint16_t> m_places;              // each text's (volume, kind) pair, + 1
    std::vector<platform::FileIdentity> m_placeTable; // the pairs met, object left 0
};

class FoundList {
public:
    FoundList();

    std::size_t size() const { return m_lender ? m_lentRows.size() : m_texts->size(); }
    std::string_view at(std::size_t index) const; // throws std::out_of_range
    bool checked(std::size_t index) const;        // throws std::out_of_range
    // The identity the entry's file had when it was listed; unrecorded where none was given.
    platform::FileIdentity identity(std::size_t index) const; // throws std::out_of_range
    // Whether the flag changed.
    bool setChecked(std::size_t index, bool checked);
    void append(std::string_view text, const platform::FileIdentity& identity = {});
    // Appends the text and identity of source's entry at index (unchecked), sharing its bytes where
    // this list is empty or already shares that list's; copying them otherwise.
    void appendShared(const FoundList& source, std::size_t index);
    // Becomes source's entries, each unchecked, sharing their bytes.
    void assignShared(const FoundList& source);
    // A list of this one's entries and flags as they are now, sharing their bytes: what this
    // list does later (appends, clears, ticks) doesn't reach it.
    FoundList snapshot() const;
    // Drops the entries whose text `drop` accepts; the others keep their order and flags. A
    // view sees the list started anew.
    void removeIf(const std::function<bool(std::string_view)>& drop);
    void clear();
    // Goes up at every clear: a view that showed the list before can tell it started anew,
    // whatever its size is now.
    std::uint64_t clears() const { return m_clears; }

private:
    void checkIndex(std::size_t index) const;
    void ownTexts();

    std::shared_ptr<TextStore> m_texts; // this list's own texts, shared with borrowers
    // While set, the entries are these rows of a store another list filled; the own store
    // is empty meanwhile. A store is never changed but by appends, so the rows stay valid.
    std::shared_ptr<const TextStore> m_lender;
    std::vector<std::uint32_t> m_lentRows;
    std::vector<bool> m_checks;
    std::uint64_t m_clears = 0;
};

} // namespace pellmora::ui
