#pragma once
// What the drive picker and the folder picker list and say, without a toolkit: the
// machine's drives, the folders from the root down to the current one, then the current
// folder's visible sub-folders, and the error of a change that failed. The controller
// owns the model; each window's pickers only show it.
#include "platform/result.h"
#include "platform/volumes.h"

#include <cstddef>
#include <optional>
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
std::string folderChangeError(std::string_view path, const platform::SystemError& error);

// What the pickers ask of the system; tests give a fake.
class FolderSystem {
public:
    virtual std::string currentDirectory() = 0;
    virtual platform::Status setCurrentDirectory(const std::string& path) = 0;
    virtual std::vector<platform::Volume> volumes() = 0;
    virtual std::string volumeRootOf(const std::string& path) = 0;
    virtual std::vector<FolderRow> rows(const std::string& folder) = 0;

protected:
    ~FolderSystem() = default;
};

// The platform's own.
FolderSystem& systemFolders();

class FolderPicker {
public:
    // On the process's current directory, with one drive per volume: the drive list is
    // not rebuilt while the program runs.
    explicit FolderPicker(FolderSystem& system = systemFolders());

    std::size_t driveCount() const { return m_drives.size(); }
    const std::string& driveRoot(std::size_t index) const { return m_drives.at(index).root; }
    // The drive's item as the drive picker shows it.
    std::string driveText(std::size_t index) const;
    // Every drive's root, in the drive picker's order.
    std::vector<std::string> driveRoots() const;
    // The drive picker's item: the drive of the folder, or the one picked last where the
    // folder picker could not move onto it; none when no drive holds the folder.
    std::optional<std::size_t> shownDrive() const { return m_shownDrive; }

    const std::string& folder() const { return m_folder; }
    const std::vector<FolderRow>& rows() const { return m_rows; }
    // The row of the current folder: the last of the way down.
    std::size_t currentRow() const { return m_currentRow; }

    // Moves to path and makes it the process's current directory. Where it can't be
    // entered the folder stays and its rows are read again, so a row of a folder gone
    // meanwhile goes too.
    [[nodiscard]] platform::Status changeFolder(const std::string& path);
    // Shows the drive (none: no item) and moves to its root, unless the folder is on that
    // drive already.
    [[nodiscard]] platform::Status changeDrive(std::optional<std::size_t> drive);

private:
    void readRows();
    void showDriveOfFolder();

    FolderSystem& m_system;
    std::vector<platform::Volume> m_drives;
    std::optional<std::size_t> m_shownDrive;
    std::string m_folder;
    std::vector<FolderRow> m_rows;
    std::size_t m_currentRow = 0;
};

} // namespace pellmora::ui
