/*
 * Tests RemoveFiles, which goes down the host's found list and, for each entry it takes, tries to
 * delete the path and tries to trash it only when the delete fails. It logs a status line and an
 * "events" call per entry and afterwards rebuilds the list from what was not removed. FakeRemover
 * scripts each path's outcome and records every attempt. The fake host records log lines, removed
 * indexes and the list, and its onEvents hook lets a test change the list, the outcomes or the
 * language between entries. The tests check the order of attempts, the log, what stays listed and
 * unchecked, and that the scratch list ends empty.
 */
#include "removal/removal_pass.h"

#include "core/fake_removal_host.h"
#include "core/in_language.h"
#include "lang/language.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace pellmora::removal {
namespace {

using Entry = test::FakeRemovalHost::Entry;
using test::FakeRemovalHost;

// What each path's delete and trash attempts report; every call is recorded.
class FakeRemover final : public FileRemover {
public:
    // Deleted makes deleteFile succeed; Recycled makes deleteFile fail and recycleFile succeed;
    // Fails makes both fail.
    enum Outcome { Deleted, Recycled, Fails };
    // A path with no entry reports Fails, so a case lists only the paths that should succeed.
    std::map<std::string, Outcome> outcomes;             // missing paths fail both
    std::map<std::string, std::function<void()>> faults; // thrown by the delete of a path
    // Every attempt in order, as "delete <path>" or "recycle <path>".
    std::vector<std::string> calls;

    bool deleteFile(const std::string& path) override {
        calls.push_back("delete " + path);
        // The call is recorded before the fault runs, so a throwing path still shows up as "delete
        // <path>" in calls, and its outcome is never read.
        if (const auto fault = faults.find(path); fault != faults.end()) fault->second();
        return outcome(path) == Deleted;
    }
    bool recycleFile(const std::string& path) override {
        calls.push_back("recycle " + path);
        return outcome(path) == Recycled;
    }

private:
    Outcome outcome(const std::string& path) {
        const auto it = outcomes.find(path);
        return it == outcomes.end() ? Fails : it->second;
    }
};

class RemovalPass : public ::testing::Test {
protected:
    // The status words expected below, such as "Del", "OK" and "Defeated", are the English ones.
    test::InLanguage m_english;
};

TEST_F(RemovalPass, EachOutcomeDecidesStatusAndWhatStaysListed) {
    FakeRemovalHost host;
    host.found = {
        {"/t/deleted", true}, {"/t/recycled", true}, {"/t/fails", true}, {"/t/unchecked", false}};
    FakeRemover remover;
    remover.outcomes = {{"/t/deleted", FakeRemover::Deleted},
                        {"/t/recycled", FakeRemover::Recycled}};
    // In Checked mode /t/unchecked gets no attempt at all.
    RemoveFiles(host, RemovalMode::Checked, remover);
    // /t/deleted succeeds at once, so it is never trashed; /t/recycled fails the delete and is
    // trashed; /t/fails goes through both attempts and fails them.
    EXPECT_EQ(remover.calls, (std::vector<std::string>{"delete /t/deleted", "delete /t/recycled",
                                                       "recycle /t/recycled", "delete /t/fails",
                                                       "recycle /t/fails"}));
    // One "events" per entry, unchecked ones too, and a status line only for a delete that
    // succeeds or for both attempts failing: the trashed entry logs no status.
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"status Del/t/deletedOK", "events", "events",
                                        "status Del/t/failsDefeated", "events", "events"}));
    // Both removed entries drop out, and what stays comes back unchecked.
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/t/fails"}, {"/t/unchecked"}}));
    EXPECT_TRUE(host.scratch.empty());
    // Indexes into the list as it stood before the pass.
    EXPECT_EQ(host.removed, (std::vector<std::size_t>{0, 1})); // deleted, and trashed
}

// What stays listed after a pass: every entry that was not removed, in list order, each
// unchecked, and nothing else. The list is rebuilt even when nothing was removed, so a
// checked entry that could not be removed comes back unchecked.
TEST_F(RemovalPass, WhatStaysIsWhatWasNotRemovedInListOrderEachUnchecked) {
    using Outcome = FakeRemover::Outcome;
    const struct {
        const char* what;
        RemovalMode mode;
        std::vector<Entry> before;
        std::map<std::string, Outcome> outcomes; // missing paths fail both
        // The pass must empty it.
        std::vector<std::string> staleScratch;   // left from something earlier
        std::vector<Entry> after;
    } cases[] = {
        {"Delete, failures among unchecked entries",
         RemovalMode::Checked,
         {{"/a"}, {"/b", true}, {"/c"}, {"/d", true}, {"/e", true}, {"/f", true}, {"/g"}},
         {{"/d", FakeRemover::Deleted}, {"/e", FakeRemover::Recycled}},
         {},
         {{"/a"}, {"/b"}, {"/c"}, {"/f"}, {"/g"}}},
        {"Delete, nothing removed",
         RemovalMode::Checked,
         {{"/a", true}, {"/b"}, {"/c", true}},
         {},
         {},
         {{"/a"}, {"/b"}, {"/c"}}},
        {"Delete all, failures between removed entries",
         RemovalMode::All,
         {{"/a", true}, {"/b"}, {"/c", true}, {"/d"}, {"/e"}},
         {{"/b", FakeRemover::Deleted}, {"/d", FakeRemover::Recycled}},
         {},
         {{"/a"}, {"/c"}, {"/e"}}},
        {"Delete all, nothing removed",
         RemovalMode::All,
         {{"/a", true}, {"/b"}},
         {},
         {},
         {{"/a"}, {"/b"}}},
        {"a scratch list left from before",
         RemovalMode::Checked,
         {{"/a", true}, {"/b"}},
         {{"/a", FakeRemover::Deleted}},
         {"/stale"},
         {{"/b"}}},
    };
    for (const auto& c : cases) {
        FakeRemovalHost host;
        host.found = c.before;
        host.scratch = c.staleScratch;
        FakeRemover remover;
        remover.outcomes = c.outcomes;
        RemoveFiles(host, c.mode, remover);
        EXPECT_EQ(host.found, c.after) << c.what;
        EXPECT_TRUE(host.scratch.empty()) << c.what;
    }
}

TEST_F(RemovalPass, DeleteAllIgnoresFlagsAndLocksItsButtonForThePass) {
    FakeRemovalHost host;
    host.found = {{"/a", false}, {"/b", true}, {"/c", false}};
    FakeRemover remover;
    remover.outcomes = {{"/a", FakeRemover::Deleted}, {"/c", FakeRemover::Recycled}};
    // Every entry is attempted whatever its flag. /b has no outcome, so it fails both attempts.
    RemoveFiles(host, RemovalMode::All, remover);
    // The Delete All button is off for the whole pass and back on at its end.
    EXPECT_EQ(host.log.front(), "deleteAll off");
    EXPECT_EQ(host.log.back(), "deleteAll on");
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/b"}})); // stays, its flag cleared
}

TEST_F(RemovalPass, EmptyListAndNoCheckedEntryTouchNothing) {
    FakeRemovalHost host;
    FakeRemover remover;
    RemoveFiles(host, RemovalMode::All, remover);
    // An empty list still toggles the button, and it logs nothing else.
    EXPECT_EQ(host.log, (std::vector<std::string>{"deleteAll off", "deleteAll on"}));
    EXPECT_TRUE(host.found.empty());

    host.log.clear();
    host.found = {{"/x"}, {"/y"}, {""}};
    // Checked mode with nothing checked makes no attempt and does not touch the button, yet it
    // still logs one "events" per entry.
    RemoveFiles(host, RemovalMode::Checked, remover);
    EXPECT_TRUE(remover.calls.empty());
    EXPECT_EQ(host.log, (std::vector<std::string>{"events", "events", "events"}));
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/x"}, {"/y"}, {""}}));
}

TEST_F(RemovalPass, TheEmptyStartEntryFailsBothAttemptsAndStays) {
    FakeRemovalHost host;
    host.found = {{""}};
    FakeRemover remover;
    RemoveFiles(host, RemovalMode::All, remover);
    EXPECT_EQ(remover.calls, (std::vector<std::string>{"delete ", "recycle "}));
    // log[0] is "deleteAll off". The empty path yields "Del" with no path between it and the word.
    EXPECT_EQ(host.log[1], "status DelDefeated");
    EXPECT_EQ(host.found, (std::vector<Entry>{{""}}));
}

TEST_F(RemovalPass, APathListedTwiceGoesThroughBothTimes) {
    FakeRemovalHost host;
    host.found = {{"/dup", true}, {"/dup", true}};
    FakeRemover remover;
    remover.outcomes = {{"/dup", FakeRemover::Deleted}};
    // The first delete removes the file: the second entry then meets a missing file.
    host.onEvents = [&](FakeRemovalHost&) { remover.outcomes.clear(); };
    RemoveFiles(host, RemovalMode::Checked, remover);
    // The first entry makes one delete, and the second makes a delete and a recycle.
    EXPECT_EQ(remover.calls.size(), 3u);
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/dup"}}));
    // log[0] is the first entry's OK status and log[1] its "events".
    EXPECT_EQ(host.log[2], "status Del/dupDefeated");
}

TEST_F(RemovalPass, IndexesPastTheShrunkListAreSkippedQuietly) {
    FakeRemovalHost host;
    host.found = {{"/1", true}, {"/2", true}, {"/3", true}};
    FakeRemover remover;
    // A nested command empties the list after the first entry.
    host.onEvents = [](FakeRemovalHost& h) { h.found.clear(); };
    RemoveFiles(host, RemovalMode::Checked, remover);
    EXPECT_EQ(remover.calls, (std::vector<std::string>{"delete /1", "recycle /1"}));
    // One "events" per index of the list as it stood before the pass, the skipped indexes
    // included.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "events"), 3);
    // /1 failed both attempts, since it has no outcome, so it alone stays.
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/1"}}));
}

// Only an entry the host no longer holds is passed over: anything else thrown during a
// step is a fault, which ends the pass and goes on to the window's error display, also an
// out_of_range that does not come from reading the entry.
TEST_F(RemovalPass, AFaultThrownDuringAStepEndsThePass) {
    const struct {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"a logic error", [] { throw std::logic_error("bug"); }},
        {"an index past a list of the remover's own", [] { throw std::out_of_range("bug"); }},
        {"a system error", [] { throw std::runtime_error("I/O"); }},
    };
    // In every case, a throw from the second entry's delete ends the pass: /bug is never trashed
    // and /3 is never tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRemovalHost host;
        host.found = {{"/1", true}, {"/bug", true}, {"/3", true}};
        FakeRemover remover;
        remover.outcomes = {{"/1", FakeRemover::Deleted}, {"/3", FakeRemover::Deleted}};
        remover.faults["/bug"] = c.fault;
        EXPECT_ANY_THROW(RemoveFiles(host, RemovalMode::Checked, remover));
        EXPECT_EQ(remover.calls, (std::vector<std::string>{"delete /1", "delete /bug"}));
    }
}

TEST_F(RemovalPass, StatusWordsFollowALanguageSwitchMidPass) {
    FakeRemovalHost host;
    host.found = {{"/a", true}, {"/b", true}};
    FakeRemover remover;
    remover.outcomes = {{"/a", FakeRemover::Deleted}, {"/b", FakeRemover::Deleted}};
    // After the first entry the language turns to Simplified Chinese.
    host.onEvents = [](FakeRemovalHost&) { lang::LangBase = lang::kSimplifiedChinese; };
    RemoveFiles(host, RemovalMode::Checked, remover);
    EXPECT_EQ(host.log[0], "status Del/aOK");
    // The second status line is in the new language, so the words are looked up for each entry.
    EXPECT_EQ(host.log[2], "status 删除/b成功");
}

TEST_F(RemovalPass, NamesWithLineBreaksStayOneEntry) {
    FakeRemovalHost host;
    // A line feed or carriage return inside a path must not split the entry in the rebuilt list.
    host.found = {{"/t/two\nlines", false}, {"/t/cr\rname", false}};
    FakeRemover remover;
    RemoveFiles(host, RemovalMode::Checked, remover);
    EXPECT_EQ(host.found, (std::vector<Entry>{{"/t/two\nlines"}, {"/t/cr\rname"}}));
}

} // namespace
} // namespace pellmora::removal
