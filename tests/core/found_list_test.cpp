// The found-files store: texts kept exactly across its blocks, flags by index, and entries
// that share another list's bytes.
#include "ui/found_list.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellmora::ui {
namespace {

using Texts = std::vector<std::string>;

Texts textsOf(const FoundList& list) {
    Texts texts;
    for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(list.at(i));
    return texts;
}

TEST(TextStore, TextsSurviveBlockBoundariesExactly) {
    TextStore store;
    Texts expected;
    std::mt19937 random(7);
    // Many short texts spill over several 1 MiB blocks; a few are longer than a block;
    // empty texts and bytes that are not UTF-8 are kept as they are.
    for (int i = 0; i < 40000; ++i) {
        std::string text(random() % 120, static_cast<char>('a' + i % 26));
        if (i % 997 == 0) text = std::string((1 << 20) + 3 + i % 5, '\xFF');
        if (i % 101 == 0) text.clear();
        expected.push_back(text);
        store.append(text);
    }
    ASSERT_EQ(store.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(store.at(i), expected[i]) << "text " << i;
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    store.append("again");
    EXPECT_EQ(store.at(0), "again");
}

// Texts that end exactly at a block's edge, fill a block, pass its edge by one byte or
// are longer than a block, each where the offset lies on an edge and where it doesn't.
TEST(TextStore, TextsAtABlocksEdgeReadBackExactly) {
    constexpr std::size_t kBlock = 1 << 20;
    const struct {
        const char* what;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"ends at the edge", {kBlock - 10, 10, 5}},
        {"fills a block", {kBlock, 1}},
        {"one byte past the edge", {kBlock - 10, 11, 3}},
        {"longer than a block, first", {kBlock + 1, 2}},
        {"longer than a block, at the edge", {kBlock - 10, 10, kBlock + 1, 4}},
        {"empty, at the edge", {kBlock - 10, 10, 0, 6}},
        {"two blocks long", {2 * kBlock, 3}},
    };
    for (const auto& c : cases) {
        TextStore store;
        Texts expected;
        for (const std::size_t length : c.lengths) {
            expected.emplace_back(length, static_cast<char>('a' + expected.size()));
            store.append(expected.back());
        }
        ASSERT_EQ(store.size(), expected.size()) << c.what;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(store.at(i) == expected[i]) << c.what << ": text " << i;
    }
}

TEST(FoundList, FlagsByIndexAndIndexesPastTheEnd) {
    FoundList list;
    list.append("/a");
    list.append("/b");
    EXPECT_TRUE(list.setChecked(1, true));
    EXPECT_FALSE(list.setChecked(1, true)); // no change
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
    EXPECT_THROW(list.at(2), std::out_of_range);
    EXPECT_THROW(list.checked(2), std::out_of_range);
    EXPECT_THROW(list.setChecked(5, true), std::out_of_range);
    const auto clears = list.clears();
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.clears(), clears + 1);
    EXPECT_THROW(list.at(0), std::out_of_range);
}

// What a removal pass does with the found list and the scratch list: what stays goes to
// the scratch list, the found list is cleared and refilled from it.
TEST(FoundList, SharedEntriesKeepTheirTextsWhateverTheirListDoes) {
    FoundList found, kept;
    for (const char* text : {"/a", "/b", "/c\xff"}) found.append(text);
    found.setChecked(2, true);
    kept.appendShared(found, 0);
    kept.appendShared(found, 2);
    found.clear();
    found.append("/new");
    EXPECT_EQ(textsOf(kept), (Texts{"/a", "/c\xff"}));
    EXPECT_FALSE(kept.checked(1)); // a shared entry starts unchecked

    found.clear();
    found.appendShared(kept, 1);
    found.appendShared(kept, 0);
    kept.clear();
    EXPECT_EQ(textsOf(found), (Texts{"/c\xff", "/a"}));

    // Own texts after shared ones, and shared ones of another list after those.
    found.append("/own");
    kept.append("/other");
    found.appendShared(kept, 0);
    found.appendShared(found, 0);
    EXPECT_EQ(textsOf(found), (Texts{"/c\xff", "/a", "/own", "/other", "/c\xff"}));
    FoundList empty;
    empty.appendShared(found, 4);
    empty.appendShared(kept, 0); // another list's: copied
    EXPECT_EQ(textsOf(empty), (Texts{"/c\xff", "/other"}));
    EXPECT_THROW(empty.appendShared(kept, 1), std::out_of_range);
    EXPECT_EQ(empty.size(), 2u);
}

// A list taking another's entries whole: whether they are the other's own texts or
// borrowed ones, they stay after the other list is cleared, and come unchecked.
TEST(FoundList, AListTakesAnothersEntriesWhole) {
    FoundList found, kept, copy;
    for (const char* text : {"/a", "", "/c\xff"}) found.append(text);
    found.setChecked(0, true);

    copy.append("/old");
    copy.assignShared(found); // own texts
    kept.appendShared(found, 2);
    kept.appendShared(found, 0);
    found.clear();
    found.append("/new");
    EXPECT_EQ(textsOf(copy), (Texts{"/a", "", "/c\xff"}));
    EXPECT_FALSE(copy.checked(0));

    found.setChecked(0, true);
    found.assignShared(kept); // borrowed texts
    kept.clear();
    copy.clear();
    EXPECT_EQ(textsOf(found), (Texts{"/c\xff", "/a"}));
    EXPECT_FALSE(found.checked(0));
    found.append("/own"); // after taking the entries, a text of its own
    EXPECT_EQ(textsOf(found), (Texts{"/c\xff", "/a", "/own"}));

    found.setChecked(1, true);
    found.assignShared(found); // itself: the same entries, unchecked
    EXPECT_EQ(textsOf(found), (Texts{"/c\xff", "/a", "/own"}));
    EXPECT_FALSE(found.checked(1));
    const auto clears = found.clears();
    found.assignShared(FoundList{});
    EXPECT_EQ(found.size(), 0u);
    EXPECT_GT(found.clears(), clears); // a view sees the list started anew
}

std::vector<bool> flagsOf(const FoundList& list) {
    std::vector<bool> flags;
    for (std::size_t i = 0; i < list.size(); ++i) flags.push_back(list.checked(i));
    return flags;
}

// A list of its own texts, or one that borrows another's: a removal pass leaves the found
// list so.
FoundList makeList(bool borrowed, const Texts& texts, std::initializer_list<std::size_t> ticked) {
    FoundList own, list;
    for (const std::string& text : texts) own.append(text);
    if (borrowed)
        list.assignShared(own);
    else
        list = own.snapshot();
    for (const std::size_t i : ticked) list.setChecked(i, true);
    return list;
}

// What a removal pass works on: the entries and ticks as they were, whatever the list does
// after (appends into the same store, ticks, a clear and a new search).
TEST(FoundList, ASnapshotKeepsEntriesAndFlagsWhateverTheListDoesLater) {
    for (const bool borrowed : {false, true}) {
        SCOPED_TRACE(borrowed ? "borrowed texts" : "own texts");
        FoundList found = makeList(borrowed, {"/a", "/b\xff", ""}, {1});
        const FoundList taken = found.snapshot();
        found.append("/later");
        found.setChecked(0, true);
        found.setChecked(1, false);
        EXPECT_EQ(textsOf(taken), (Texts{"/a", "/b\xff", ""}));
        EXPECT_EQ(flagsOf(taken), (std::vector<bool>{false, true, false}));
        found.clear();
        found.append("/new");
        EXPECT_EQ(textsOf(taken), (Texts{"/a", "/b\xff", ""}));
    }
}

// What a pass leaves of a list a search made meanwhile: the others in order, ticks kept.
TEST(FoundList, RemoveIfKeepsTheOthersInOrderWithTheirFlags) {
    for (const bool borrowed : {false, true}) {
        SCOPED_TRACE(borrowed ? "borrowed texts" : "own texts");
        FoundList list = makeList(borrowed, {"/a", "/b", "/a", "/c\xff", ""}, {1, 3});
        const auto clears = list.clears();
        list.removeIf([](std::string_view text) { return text == "/a"; });
        EXPECT_EQ(textsOf(list), (Texts{"/b", "/c\xff", ""}));
        EXPECT_EQ(flagsOf(list), (std::vector<bool>{true, true, false}));
        EXPECT_GT(list.clears(), clears); // a view shows it anew
        list.append("/d");
        EXPECT_EQ(textsOf(list), (Texts{"/b", "/c\xff", "", "/d"}));
    }
}

// Each entry keeps the identity it was appended with, wherever its text travels: into a
// list that shares it, a copy of it, a snapshot, what removeIf keeps, and an append that
// makes a borrowing list copy what it borrowed.
TEST(FoundList, IdentitiesTravelWithTheirEntries) {
    using platform::FileIdentity;
    using platform::FileKind;
    const std::vector<FileIdentity> identities = {{7, 100, FileKind::File},
                                                  {},
                                                  {7, 101, FileKind::Link},
                                                  {9, 5, FileKind::File},
                                                  {7, 102, FileKind::File}};
    FoundList source;
    for (std::size_t i = 0; i < identities.size(); ++i)
        source.append("/t/" + std::to_string(i), identities[i]);
    const auto identitiesOf = [](const FoundList& list) {
        std::vector<FileIdentity> all;
        for (std::size_t i = 0; i < list.size(); ++i) all.push_back(list.identity(i));
        return all;
    };
    FoundList shared;
    for (std::size_t i = 0; i < source.size(); ++i) shared.appendShared(source, i);
    FoundList copied;
    copied.append("/other");
    for (std::size_t i = 0; i < source.size(); ++i) copied.appendShared(source, i);
    FoundList owned;
    owned.assignShared(source);
    owned.append("/own", {3, 3, FileKind::File});
    FoundList kept = source.snapshot();
    kept.removeIf([](std::string_view text) { return text == "/t/1"; });

    EXPECT_EQ(identitiesOf(source), identities);
    EXPECT_EQ(identitiesOf(shared), identities);
    std::vector<FileIdentity> expected = {FileIdentity{}};
    expected.insert(expected.end(), identities.begin(), identities.end());
    EXPECT_EQ(identitiesOf(copied), expected);
    expected = identities;
    expected.push_back({3, 3, FileKind::File});
    EXPECT_EQ(identitiesOf(owned), expected);
    EXPECT_EQ(identitiesOf(kept), (std::vector<FileIdentity>{identities[0], identities[2],
                                                             identities[3], identities[4]}));
    EXPECT_THROW(source.identity(identities.size()), std::out_of_range);
}

// Past the room for (volume, kind) pairs an entry gets an identity no file has: never an
// unrecorded one, which would be removed by its path alone, nor another pair's.
TEST(TextStore, IdentitiesPastThePairTableNeverMatchAndNeverGoUnrecorded) {
    TextStore store;
    constexpr std::uint64_t kVolumes = 70000;
    for (std::uint64_t v = 0; v < kVolumes; ++v)
        store.append("x", {v, v + 1, platform::FileKind::File});
    for (std::uint64_t v = 0; v < kVolumes; ++v) {
        const platform::FileIdentity identity = store.identity(v);
        ASSERT_TRUE(identity.recorded()) << v;
        if (identity != platform::FileIdentity{v, v + 1, platform::FileKind::File}) {
            ASSERT_GE(v, 65534u) << "a pair within the table's room was lost";
            ASSERT_EQ(identity.kind, platform::FileKind::Other) << v;
            ASSERT_EQ(identity.volume, UINT64_MAX) << v;
        }
    }
}

} // namespace
} // namespace pellmora::ui
