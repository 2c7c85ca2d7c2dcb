/*
 * Builds the folder picker's rows and keeps its drive, folder and rows in step with the process's
 * current directory. folderRows splits a path into open rows from the root down, then adds the
 * folder's visible sub-folders; SystemFolders passes each FolderSystem call to the platform, and
 * FolderPicker asks only its FolderSystem, so tests can give a fake. The constructor reads the
 * drives and the current directory, then rows, then the shown drive. changeFolder reads the rows
 * again whether or not the move succeeds, and finds the shown drive again only when it succeeds.
 */
#include "ui/folder_picker.h"

#include "platform/folder.h"
#include "platform/system.h"

#include <algorithm>

namespace pellmora::ui {

std::vector<FolderRow> folderRows(const std::string& folder) {
    const char separator = platform::pathSeparator();
    std::vector<FolderRow> rows;
    const std::size_t first = folder.find(separator);
    // The root runs up to and including the first separator: "/home/a" gives "/", "C:\Users" gives
    // "C:\". A path with no separator is its own root.
    const std::string root =
        folder.substr(0, first == std::string::npos ? folder.size() : first + 1);
    rows.push_back({root, root, 0, true});
    std::string walked = root;
    std::size_t start = root.size();
    // Each name between separators gets an open row one level below the last. The end > start test
    // skips the empty names of doubled or trailing separators. "/home/a" gives "/" at 0, "/home"
    // at 1 and "/home/a" at 2.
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
    // Sub-folders sit one level below the last open row: 3 in the "/home/a" example.
    const int depth = static_cast<int>(rows.size());
    std::vector<std::string> subs;
    if (auto opened = platform::Folder::open(folder)) {
        platform::FolderEntries entries;
        // A read that fails part-way still lists what it read.
        static_cast<void>(opened->read(entries));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // An entry is listed when it has the directory flag and not the hidden one, whatever
            // other flags it carries.
            if (entries.has(i, platform::kDirectory) && !entries.has(i, platform::kHidden))
                subs.emplace_back(entries.name(i));
        }
    }
    std::sort(subs.begin(), subs.end());
    for (auto& name : subs)
        rows.push_back({platform::joinPath(folder, name), std::move(name), depth, false});
    return rows;
}

std::string folderChangeError(std::string_view path, const platform::SystemError& error) {
    return "Cannot change to folder \"" + std::string(path) + "\". " + error.message();
}

namespace {

class SystemFolders final : public FolderSystem {
public:
    std::string currentDirectory() override { return platform::currentDirectory(); }
    platform::Status setCurrentDirectory(const std::string& path) override {
        return platform::setCurrentDirectory(path);
    }
    std::vector<platform::Volume> volumes() override { return platform::listVolumes(); }
    std::string volumeRootOf(const std::string& path) override {
        return platform::volumeRootOf(path);
    }
    std::vector<FolderRow> rows(const std::string& folder) override { return folderRows(folder); }
};

} // namespace

// A function-local static, built on the first call and shared by every picker that takes the
// default.
FolderSystem& systemFolders() {
    static SystemFolders system;
    return system;
}

// Members initialise in declaration order, so m_drives is filled before showDriveOfFolder looks
// through it.
FolderPicker::FolderPicker(FolderSystem& system)
    : m_system(system), m_drives(system.volumes()), m_folder(system.currentDirectory()) {
    readRows();
    showDriveOfFolder();
}

std::string FolderPicker::driveText(std::size_t index) const {
    return platform::volumeItemText(m_drives.at(index));
}

std::vector<std::string> FolderPicker::driveRoots() const {
    std::vector<std::string> roots;
    for (const platform::Volume& drive : m_drives) roots.push_back(drive.root);
    return roots;
}

platform::Status FolderPicker::changeFolder(const std::string& path) {
    // On failure m_folder and the shown drive stay, so the picker keeps the drive picked last.
    // Only the rows are read again.
    if (platform::Status moved = m_system.setCurrentDirectory(path); !moved) {
        readRows();
        return moved;
    }
    // The folder as the system reports it, not as it was asked for.
    m_folder = m_system.currentDirectory();
    readRows();
    showDriveOfFolder();
    return {};
}

platform::Status FolderPicker::changeDrive(std::optional<std::size_t> drive) {
    // Set before the move, so a failed move still shows the picked drive; a successful one
    // replaces it with the folder's drive.
    m_shownDrive = drive;
    // No drive means an empty root, which is asked of the system unless the folder's root is empty
    // too.
    const std::string root = drive ? driveRoot(*drive) : std::string();
    if (m_system.volumeRootOf(m_folder) == root) return {};
    return changeFolder(root);
}

// The current row is the last open row, or 0 when no row is open.
void FolderPicker::readRows() {
    m_rows = m_system.rows(m_folder);
    m_currentRow = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].open) m_currentRow = i;
}

// Roots are compared as exact strings; none matching leaves no drive shown.
void FolderPicker::showDriveOfFolder() {
    const std::string root = m_system.volumeRootOf(m_folder);
    const auto it = std::find_if(m_drives.begin(), m_drives.end(),
                                 [&](const platform::Volume& drive) { return drive.root == root; });
    m_shownDrive =
        it == m_drives.end() ? std::nullopt : std::optional<std::size_t>(it - m_drives.begin());
}

} // namespace pellmora::ui
