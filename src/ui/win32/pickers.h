#pragma once
// The drive picker, the folder picker and the edits of the command bar. The pickers show
// the window's folder picker model.
#include "ui/folder_picker.h"
#include "ui/win32/control.h"

#include <functional>
#include <string>
#include <vector>

namespace pellmora::ui::win32 {

// One item per drive of the model, built when the picker is created.
class DriveComboBox : public Control {
public:
    void create(HWND parent, int id, const RECT& bounds, const FolderPicker& picker);
    // The index of the item shown; none when none is.
    std::optional<std::size_t> selected() const;
    // Shows the model's drive, without raising a change.
    void showPickerDrive();
    std::function<void()> onChange;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void fitHeight();

    const FolderPicker* m_picker = nullptr;
    int m_height = 0; // as designed
};

// The model's rows: the folders from the root down to the current one, then its
// sub-folders. Opening a row (double-click or Enter) asks the owner to move there.
class DirectoryListBox : public Control {
public:
    void create(HWND parent, const FolderPicker& picker);
    // Shows the model's rows as they are now.
    void showFolder();
    std::function<void(const std::string& path)> onOpen;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void openSelected();

    struct Row {
        std::string path;
        std::wstring label;
        int depth;
        bool open;
    };
    const FolderPicker* m_picker = nullptr;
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
