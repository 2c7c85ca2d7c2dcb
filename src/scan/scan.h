#pragma once
// A whole run of pellmora-scan: the search, the listing and, when asked, the removal.
#include "scan/options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pellmora::scan {

enum ExitCode : int {
    kDone = 0,
    kNotAllRemoved = 1, // or a folder could not be read, or the output could not be written
    kBadUsage = 2,
};

struct ScanStreams {
    std::FILE* out;
    std::FILE* err;
    bool progress; // draw a progress line on err
};

// The masks a search with these options runs in each folder, in order: the typed ones as
// the folder pass cuts them, then the built-in ones that are checked.
std::vector<std::string> searchMasks(const ScanOptions& options);

// Runs a parsed command line (neither --help nor --version) and returns the exit code.
int runScan(const ScanOptions& options, const ScanStreams& streams);

} // namespace pellmora::scan
