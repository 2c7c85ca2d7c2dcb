#pragma once
// The drive picker, the folder picker and the edits of the command bar.
#include "ui/win32/control.h"

#include <functional>
#include <string>
#include <vector>

namespace pellmora::ui::win32 {

// One item per volume, built when the picker is created.
class DriveComboBox : public Control {
public:
    void create(HWND parent, int id, const RECT& bounds);
    std::size_t driveCount() const { return m_roots.size(); }
    const std::string& driveRoot(std::size_t index) const { return m_roots.at(index); }
    // The root of the item shown, empty when none is.
    std::string drive() const;
    // Shows the item of the volume that holds path, without raising a change.
    void showDriveOf(const std::string& path);
    std::function<void()> onChange;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void fitHeight();

    std::vector<std::string> m_roots;
    int m_height = 0; // as designed
};

// The folders from the root down to the current one, then its sub-folders. Opening a row
// (double-click or Enter) moves there and makes it the process's current directory.
class DirectoryListBox : public Control {
public:
    void create(HWND parent);
    const std::string& directory() const { return m_directory; }
    // Throws std::runtime_error when the folder can't be entered; the folder stays and its
    // rows are read again.
    void setDirectory(const std::string& path);
    // Moves to the volume's root unless the folder is on that volume already.
    void setDrive(const std::string& root);
    std::function<void()> onDirectoryChanged;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void rebuild();
    void openSelected();

    struct Row {
        std::string path;
        std::wstring label;
        int depth;
        bool open;
    };
    std::string m_directory;
    std::vector<Row> m_rows;
};

// A one-line edit with the skin's blue border (the mask edit), or the hidden memo.
class Edit : public Control {
public:
    void create(HWND parent, int id, const RECT& bounds, DWORD style);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // A one-line edit without the focus draws the part of its text in view itself: the
    // system's edit draws the whole line in one run, and Wine's draws a run of some
    // thousand characters as nothing (a 10,000-character mask text showed blank). With
    // the focus the system draws it, caret and selection included.
    bool drawsOwnText() const;
    LRESULT paintShownText();
};

} // namespace pellmora::ui::win32
