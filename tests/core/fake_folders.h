#pragma once
// The folder pickers' view of the system, without touching the process's current
// directory: drives and refusals are set by the test, every call is recorded.
#include "ui/folder_picker.h"

#include <map>
#include <string>
#include <vector>

namespace pellmora::test {

// A fixed drive at root.
inline platform::Volume driveAt(std::string root, std::string label = {}) {
    platform::Volume drive;
    drive.root = std::move(root);
    drive.label = std::move(label);
    return drive;
}

class FakeFolders final : public ui::FolderSystem {
public:
    std::string current = "/start";
    std::vector<platform::Volume> drives;
    std::map<std::string, int> refused; // folder, the system's code for refusing it
    std::vector<std::string> log;       // "cd PATH", "rows PATH"

    std::string currentDirectory() override { return current; }
    platform::Status setCurrentDirectory(const std::string& path) override {
        log.push_back("cd " + path);
        if (const auto it = refused.find(path); it != refused.end())
            return platform::SystemError{it->second};
        current = path;
        return {};
    }
    std::vector<platform::Volume> volumes() override { return drives; }
    // The drive whose root starts the path, the longest; empty where none does.
    std::string volumeRootOf(const std::string& path) override {
        std::string root;
        for (const platform::Volume& drive : drives)
            if (path.starts_with(drive.root) && drive.root.size() > root.size()) root = drive.root;
        return root;
    }
    // The folder, open, then one sub-folder "sub".
    std::vector<ui::FolderRow> rows(const std::string& folder) override {
        log.push_back("rows " + folder);
        return {{folder, folder, 0, true}, {folder + "/sub", "sub", 1, false}};
    }
};

} // namespace pellmora::test
