#pragma once
// The folder pass and the depth-first walk behind Search and Search all.
#include "platform/folder.h"
#include "search/search_host.h"

#include <string>
#include <vector>

namespace pellmora::search {

// One folder pass: the typed masks in their order, then every checked built-in mask in
// list order, each over the folder's files. Every occurrence of a mask lists its hits,
// so a file matching two masks is listed twice.
void SearchFolder(SearchHost& host, const std::string& folder,
                  const platform::FolderEntries& entries);

struct WalkOptions {
    bool stayOnVolume = false; // Search all never leaves the volume it walks
};

// Walks folder and every folder below it that can be entered, depth first. Hidden
// sub-folders are never entered and symbolic links never followed. False when folder
// itself can't be entered: then nothing is searched, listed or shown.
bool WalkFolder(SearchHost& host, const std::string& folder, const WalkOptions& options = {});

} // namespace pellmora::search

namespace pellmora::search {

// Search all: walks each volume root in order without leaving its volume. Stop is not
// tested between volumes, so each later root still gets its folder pass.
void WalkVolumes(SearchHost& host, const std::vector<std::string>& roots);

} // namespace pellmora::search
