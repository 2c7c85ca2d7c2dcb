#include "ui/folder_picker.h"

#include "platform/folder.h"

#include <algorithm>

namespace pellmora::ui {

std::vector<FolderRow> folderRows(const std::string& folder) {
    const char separator = platform::pathSeparator();
    std::vector<FolderRow> rows;
    const std::size_t first = folder.find(separator);
    const std::string root =
        folder.substr(0, first == std::string::npos ? folder.size() : first + 1);
    rows.push_back({root, root, 0, true});
    std::string walked = root;
    std::size_t start = root.size();
    while (start < folder.size()) {
        std::size_t end = folder.find(separator, start);
        if (end == std::string::npos) end = folder.size();
        if (end > start) {
            const std::string name = folder.substr(start, end - start);
            walked = platform::joinPath(walked, name);
            rows.push_back({walked, name, static_cast<int>(rows.size()), true});
        }
        start = end + 1;
    }
    const int depth = static_cast<int>(rows.size());
    std::vector<std::string> subs;
    if (auto opened = platform::Folder::open(folder)) {
        platform::FolderEntries entries;
        opened->read(entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries.has(i, platform::kDirectory) && !entries.has(i, platform::kHidden))
                subs.emplace_back(entries.name(i));
        }
    }
    std::sort(subs.begin(), subs.end());
    for (auto& name : subs)
        rows.push_back({platform::joinPath(folder, name), std::move(name), depth, false});
    return rows;
}

std::string folderChangeError(std::string_view path, std::string_view reason) {
    return "Cannot change to folder \"" + std::string(path) + "\". " + std::string(reason);
}

} // namespace pellmora::ui
