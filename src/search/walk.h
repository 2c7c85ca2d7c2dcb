#pragma once
// The folder pass and the depth-first walk behind Search and Search all.
#include "platform/folder.h"
#include "search/search_host.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::search {

struct WalkOptions {
    bool stayOnVolume = false; // Search all never leaves the volume it walks
    // Threads that read folders ahead of the walk: 0 chooses, 1 reads each folder on the
    // walk's own thread when it comes to it. Every count gives the same sequence.
    std::size_t jobs = 0;
    // Entries left out: a file that is neither searched nor listed, a folder never entered.
    // Asked with the entry's full path and its name. A walk that leaves entries out reads
    // each folder when it comes to it, so that no worker opens a folder left out.
    std::function<bool(std::string_view path, std::string_view name)> leaveOut;
    // For tests: a walk left to choose takes its disk as slow after this many reads of its
    // own, and not before, whatever their times (0: as their times show).
    std::size_t slowAfterReads = 0;
};

// Walks folder and every folder below it that can be entered, depth first, a folder's
// files before its sub-folders, each in the order its listing gives. Hidden
// sub-folders are never entered and symbolic links never followed. A folder that can't be
// opened or read is reported to the host's folderError with the system's reason (one
// never entered on purpose, such as a pseudo file system, is not). False when folder
// itself can't be entered: then nothing is searched, listed or shown.
bool WalkFolder(SearchHost& host, const std::string& folder, const WalkOptions& options = {});

} // namespace pellmora::search

namespace pellmora::search {

// Search all: walks each volume root in order without leaving its volume. Stop is not
// tested between volumes, so each later root still gets its folder pass.
void WalkVolumes(SearchHost& host, const std::vector<std::string>& roots,
                 const WalkOptions& options = {});

} // namespace pellmora::search
