/*
 * Checks parseArguments against a table of command lines, one row per case: the argument list, a
 * predicate the resulting ScanOptions must satisfy, and a label shown when the row fails. A row
 * without a predicate expects a refusal, meaning no options and a non-empty error text. The rows
 * cover the defaults, option values that look like options, the -- separator, the units of
 * --older-than, repeated excludes, a manifest that needs --delete, and the limits on --jobs.
 */
#include "scan/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pellmora::scan {
namespace {

// Each row is independent: its args are parsed on their own, and nothing carries over from the row
// before.
struct ParseCase {
    // Passed to parseArguments with no program name in front, so the first element is already an
    // option or a folder; the views point at string literals, which outlive the parse.
    std::vector<std::string_view> args;
    std::function<bool(const ScanOptions&)> holds; // empty: the arguments are refused
    // Streamed after each failed expectation, so a failing row can be told apart from its many
    // similar neighbours.
    const char* what;
};

// The loop uses EXPECT for the checks, so one bad row does not hide the ones after it. Durations
// are compared in seconds: "2w" must give 14 * 86400 = 1209600, and "0d" gives 0, which is a set
// filter rather than no filter.
TEST(ScanOptions, ArgumentTable) {
    // clang-format off
    const ParseCase cases[] = {
        {{},
         [](const ScanOptions& o) {
             // With no arguments the masks are the start-up text and the built-in masks are on. A
             // jobs value of 0 cannot come from the command line, because "--jobs 0" is refused
             // below, so here it only shows that no count was given.
             return o.masks == "*.tmp,*.~*" && o.builtinMasks && !o.allVolumes &&
                    !o.nulTerminated && !o.deleteFiles && !o.cleanupScript && !o.verbose && !o.printMasks && o.jobs == 0 && o.folders.empty();
         },
         "defaults: the start-up masks, the current folder"},
        {{"--masks", "*.bak,"},
         [](const ScanOptions& o) { return o.masks == "*.bak,"; },
         "the typed text is kept as given, trailing comma included"},
        {{"--masks=a,b"}, [](const ScanOptions& o) { return o.masks == "a,b"; }, "--masks=TEXT"},
        {{"--masks", ""}, [](const ScanOptions& o) { return o.masks.empty(); }, "empty masks"},
        {{"--masks", "--delete"},
         [](const ScanOptions& o) { return o.masks == "--delete" && !o.deleteFiles; },
         "the value of --masks is never an option"},
        {{"--no-builtin", "-0", "--delete", "a", "b"},
         [](const ScanOptions& o) {
             // "-0" sets nulTerminated just as "--null" does in the next row, and the folders keep
             // the order in which they were typed.
             return !o.builtinMasks && o.nulTerminated && o.deleteFiles &&
                    o.folders == std::vector<std::string>{"a", "b"};
         },
         "flags and folders in order"},
        {{"x", "--null", "y"},
         [](const ScanOptions& o) {
             // Options may come after a folder and still count, so parsing does not stop at the
             // first argument that is not an option.
             return o.nulTerminated && o.folders == std::vector<std::string>{"x", "y"};
         },
         "options between folders"},
        {{"--", "-0", "--delete"},
         [](const ScanOptions& o) {
             // After "--" the arguments are taken as folder names, even when they spell options,
             // so neither flag is set.
             return !o.nulTerminated && !o.deleteFiles &&
                    o.folders == std::vector<std::string>{"-0", "--delete"};
         },
         "after -- every argument is a folder"},
        {{"-"},
         [](const ScanOptions& o) { return o.folders == std::vector<std::string>{"-"}; },
         "a lone dash is a folder name"},
        {{"--all-volumes"}, [](const ScanOptions& o) { return o.allVolumes; }, "Search all"},
        {{"--delete", "--verbose"},
         [](const ScanOptions& o) { return o.deleteFiles && o.verbose; },
         "--verbose"},
        {{"--help"}, [](const ScanOptions& o) { return o.help; }, "--help"},
        {{"-h"}, [](const ScanOptions& o) { return o.help; }, "-h"},
        {{"--version"}, [](const ScanOptions& o) { return o.version; }, "--version"},
        {{"--cleanup-script"},
         [](const ScanOptions& o) { return o.cleanupScript && !o.deleteFiles; },
         "--cleanup-script"},
        {{"--print-masks", "--no-builtin"},
         [](const ScanOptions& o) { return o.printMasks && !o.builtinMasks; },
         "--print-masks"},
        {{"--jobs", "1"}, [](const ScanOptions& o) { return o.jobs == 1; }, "--jobs N"},
        {{"-j", "12", "a"},
         [](const ScanOptions& o) { return o.jobs == 12 && o.folders == std::vector<std::string>{"a"}; },
         "-j N takes its value, not a folder"},
        {{"--jobs=3"}, [](const ScanOptions& o) { return o.jobs == 3; }, "--jobs=N"},
        {{}, [](const ScanOptions& o) { return !o.olderThan; }, "no age filter by default"},
        {{"--older-than", "7d"}, [](const ScanOptions& o) { return o.olderThan == 7 * 86400; }, "days"},
        {{"--older-than=12h"}, [](const ScanOptions& o) { return o.olderThan == 12 * 3600; }, "--older-than=DURATION, hours"},
        {{"--older-than", "90m", "a"},
         [](const ScanOptions& o) { return o.olderThan == 90 * 60 && o.folders == std::vector<std::string>{"a"}; },
         "minutes; the value is never a folder"},
        {{"--older-than", "45s"}, [](const ScanOptions& o) { return o.olderThan == 45; }, "seconds"},
        {{"--older-than", "2w"}, [](const ScanOptions& o) { return o.olderThan == 14 * 86400; }, "weeks"},
        {{"--older-than", "0d"}, [](const ScanOptions& o) { return o.olderThan == 0; }, "zero: older than now"},
        {{"--older-than", "--delete"}, nullptr, "the value of --older-than is never an option"},
        {{"--older-than"}, nullptr, "--older-than without its value"},
        {{"--older-than="}, nullptr, "an empty duration"},
        {{"--older-than", "7"}, nullptr, "a duration without its unit"},
        {{"--older-than", "d"}, nullptr, "a unit without its number"},
        {{"--older-than", "7x"}, nullptr, "an unknown unit"},
        {{"--older-than", "7D"}, nullptr, "units are lower case"},
        {{"--older-than", "-1d"}, nullptr, "a negative duration"},
        {{"--older-than", "1.5d"}, nullptr, "a fraction"},
        {{"--older-than", "7d1h"}, nullptr, "two units"},
        {{"--older-than", "99999999999999w"}, nullptr, "a duration past any file's age"},
        {{}, [](const ScanOptions& o) { return o.excludes.empty() && o.excludeFiles.empty(); }, "nothing left out by default"},
        {{"--exclude", "cache", "--exclude=*.part", "a"},
         [](const ScanOptions& o) {
             // Both the separate and the "=" forms append to one list in typed order. The glob is
             // stored as text, and "cache" is taken as a value, which leaves folders holding only
             // "a".
             return o.excludes == std::vector<std::string>{"cache", "*.part"} && o.folders == std::vector<std::string>{"a"};
         },
         "--exclude repeats, in order; its value is never a folder"},
        {{"--exclude", "--delete"},
         [](const ScanOptions& o) { return o.excludes == std::vector<std::string>{"--delete"} && !o.deleteFiles; },
         "the value of --exclude is never an option"},
        {{"--exclude-from", "x.list", "--exclude-from=y.list"},
         [](const ScanOptions& o) { return o.excludeFiles == std::vector<std::string>{"x.list", "y.list"}; },
         "--exclude-from repeats"},
        {{"--exclude"}, nullptr, "--exclude without its pattern"},
        {{"--exclude="}, nullptr, "an empty pattern"},
        {{"--exclude-from"}, nullptr, "--exclude-from without its file"},
        {{"--exclude-from="}, nullptr, "an empty file name"},
        {{}, [](const ScanOptions& o) { return !o.summary; }, "no summary by default"},
        {{"--summary", "--delete"}, [](const ScanOptions& o) { return o.summary && o.deleteFiles; }, "--summary"},
        {{"--json", "--delete"}, [](const ScanOptions& o) { return o.json && o.deleteFiles; }, "--json"},
        {{"--json", "-0"}, nullptr, "JSON Lines end in line breaks, never NUL"},
        {{"--delete", "--manifest", "m.jsonl", "--manifest=n.jsonl"}, [](const ScanOptions& o) { return o.manifest == "n.jsonl" && o.folders.empty(); }, "--manifest FILE and =FILE, the last one counts"},
        {{"--manifest", "m.jsonl"}, nullptr, "a manifest records removals: --delete is needed"},
        {{"--delete", "--manifest"}, nullptr, "--manifest without its file"},
        {{"--delete", "--manifest="}, nullptr, "--manifest with an empty file"},
        {{"--all-volumes", "/tmp"}, nullptr, "Search all takes no folder"},
        {{"--jobs"}, nullptr, "--jobs without its value"},
        {{"--jobs", "0"}, nullptr, "no thread at all"},
        {{"--jobs=-2"}, nullptr, "a negative count"},
        {{"--jobs", "4x"}, nullptr, "a count with more after it"},
        {{"--jobs="}, nullptr, "an empty count"},
        {{"--masks"}, nullptr, "--masks without its value"},
        {{"--frobnicate"}, nullptr, "unknown long option"},
        {{"-x"}, nullptr, "unknown short option"},
        {{"-0h"}, nullptr, "short options do not combine"},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        // Each row gets a fresh result, and parseArguments takes the string_view list as it is
        // written in the table.
        const ParsedArguments parsed = parseArguments(c.args);
        // A refusal must show both ways: no options, and an error message, so that the parser
        // never refuses without saying why.
        if (!c.holds) {
            EXPECT_FALSE(parsed.options) << c.what;
            EXPECT_FALSE(parsed.error.empty()) << c.what;
        } else {
            // ASSERT keeps the dereference on the next line from running on an empty result. The
            // parser's error text is printed to explain a refusal that was not expected.
            ASSERT_TRUE(parsed.options) << c.what << ": " << parsed.error;
            EXPECT_TRUE(c.holds(*parsed.options)) << c.what;
        }
    }
}

} // namespace
} // namespace pellmora::scan
