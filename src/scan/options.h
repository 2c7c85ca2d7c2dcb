#pragma once
// The command line of pellmora-scan.
#include "search/builtin_masks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::scan {

struct ScanOptions {
    std::string masks{search::kDefaultTypedMasks}; // the mask edit's text
    bool builtinMasks = true;   // the built-in masks as checked at start (all but "*.log")
    bool allVolumes = false;    // Search all instead of Search
    bool nulTerminated = false; // -0: every path and status text ends in NUL, not LF
    bool deleteFiles = false;   // run Delete all over the list afterwards
    bool verbose = false;       // say why each failed delete failed
    bool help = false;
    bool version = false;
    bool cleanupScript = false; // print the script Clear system writes, and run nothing
    bool printMasks = false;    // print the masks the search would run, and search nothing
    std::size_t jobs = 0;       // threads reading folders ahead: 0 chooses, 1 none
    std::optional<std::int64_t> olderThan; // seconds: list only files modified longer ago
    bool json = false;                     // JSON Lines instead of paths and status texts
    bool summary = false;                  // a last line: files and bytes listed, and freed
    std::vector<std::string> excludes;     // patterns of entries left out
    std::vector<std::string> excludeFiles; // files of such patterns, one a line
    std::string manifest;                  // with --delete: where the record of removals goes
    std::vector<std::string> folders;      // none: the current folder
};

struct ParsedArguments {
    std::optional<ScanOptions> options;
    std::string error; // set when options is empty: what was wrong, for the usage message
};

// Parses the arguments after the program name.
ParsedArguments parseArguments(std::span<const std::string_view> args);

// The --help text.
std::string_view usageText();

} // namespace pellmora::scan
