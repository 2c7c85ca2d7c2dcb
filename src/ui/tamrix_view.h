#pragma once
// What the window controller asks of a window: a toolkit's window implements it with its
// controls, tests with a recording fake. Texts are UTF-8 except list entries, which are
// a file's exact bytes.
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::ui {

// The controls the controller names: buttons by what they do, the two pages' tabs, the form.
enum class Control {
    Form,          // its caption is the window title
    DeleteAll,     // suiButton1
    Search,        // suiButton2
    Stop,          // suiButton3
    SearchAll,     // suiButton4
    Delete,        // suiButton5
    ClearSystem,   // suiButton6
    FolderPage,    // suiTabSheet1
    FileTypesPage, // suiTabSheet2
};

enum class List {
    Found,   // suiCheckListBox1, what the search found
    Scratch, // suiCheckListBox2, hidden: the removal pass's keep list
    Masks,   // cbFileTypeList, the built-in masks
};

class TamrixView {
public:
    virtual void setCaption(Control control, std::string_view text) = 0;
    virtual void setEnabled(Control control, bool enabled) = 0;
    virtual void setStatusText(std::string_view text) = 0;
    virtual std::string maskEditText() = 0;
    virtual void setMaskEditText(std::string_view text) = 0;
    // The language menu's captions, in its order: N1, English1, N2, N3.
    virtual void setLanguageMenu(const std::vector<std::string>& captions) = 0;

    // The check lists are the controller's (TamrixController::list); the view shows them.
    // listChanged: show the list as it is now (entries, a clear, check flags).
    // listAppended: entries were appended; show them soon, batching as the view likes.
    virtual void listChanged(List list) = 0;
    virtual void listAppended(List list) = 0;

    // The drive and folder pickers show the controller's model (TamrixController::folderPicker).
    // folderChanged: show its rows and its drive as they are now.
    virtual void folderChanged() = 0;
    // The drive picker's selected item; none when it shows none.
    virtual std::optional<std::size_t> selectedDrive() = 0;
    // The cleanup script's lines as the script page shows them.
    virtual std::vector<std::string> scriptLines() = 0;
    virtual void setScriptLines(const std::vector<std::string>& lines) = 0;

    // The Clear system lock, which lasts `duration`: false when the system has no timer for it.
    virtual bool startLockTimer(std::chrono::milliseconds duration) = 0;
    virtual void stopLockTimer() = 0;

    // The product page pane.
    virtual void navigate(std::string_view url) = 0;
    virtual bool browserBusy() = 0;
    virtual void setPageScroll(bool scroll) = 0;

    // The interface font: face (empty: the window's own) at 9 points, on every control.
    virtual void setInterfaceFont(std::string_view face) = 0;

    // Delivers the events posted inside the program; pollSystem also takes the system's
    // input and due timers, and runs the commands they start.
    virtual void deliverPostedEvents() = 0;
    virtual void pollSystem() = 0;

    // The application's error display, for an error that escaped a handler.
    virtual void showError(const std::exception& error) = 0;
    // Closes the window now; the controller calls it only outside its handlers.
    virtual void closeWindow() = 0;

protected:
    ~TamrixView() = default;
};

} // namespace pellmora::ui
