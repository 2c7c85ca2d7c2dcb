#pragma once
// What the folder picker lists and says, without a toolkit: the folders from the root
// down to the current one, then the current folder's visible sub-folders.
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::ui {

struct FolderRow {
    std::string path;  // the folder the row changes to, as bytes
    std::string label; // its own name; the root's is the root itself
    int depth = 0;     // levels below the root
    bool open = false; // on the way down to the current folder
};

// The root (the folder up to its first separator, "/" or "C:\"), one open row per
// folder down to `folder`, then its sub-folders that aren't hidden, sorted by name
// bytes, one level deeper. A folder that can't be read lists no sub-folders.
std::vector<FolderRow> folderRows(const std::string& folder);

// What a change to a folder that failed says, with the system's reason.
std::string folderChangeError(std::string_view path, std::string_view reason);

} // namespace pellmora::ui
