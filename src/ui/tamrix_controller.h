#pragma once
// The main window's behaviour without a toolkit: the start-up sequence, the handlers and
// what the search and the removal pass see of the window. A window hands it a view and
// calls its handlers; it drives the window only through that view.
#include "removal/removal_pass.h"
#include "search/search_host.h"
#include "ui/folder_picker.h"
#include "ui/found_list.h"
#include "ui/tamrix_view.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Set by Stop; cleared by Search, Search all and Clear system; read only by the search.
extern bool StopRequested;

namespace pellmora::ui {

class TamrixController final : public search::SearchHost, public removal::RemovalHost {
public:
    using Clock = std::chrono::steady_clock::time_point (*)();

    // The pickers start on the process's current directory, with the drives of `folders`.
    TamrixController(TamrixView& view, std::string executablePath,
                     FolderSystem& folders = systemFolders());

    // The program's own path: the cleanup script is written beside it.
    const std::string& executablePath() const { return m_executablePath; }
    void setExecutablePath(std::string path) { m_executablePath = std::move(path); }
    // The found list, the removal pass's scratch list and the built-in masks. A window
    // shows them, and writes the user's ticks into them.
    FoundList& list(List which);
    const FoundList& list(List which) const;

    // --- The drive and folder pickers ---
    // What the pickers show: the window shows it, the controller changes it.
    const FolderPicker& folderPicker() const { return m_folderPicker; }
    // A folder opened in the folder picker: the picker moves there. A folder that can't be
    // entered goes to the error display; the picker stays.
    void openFolder(std::string path);

    // Tests step the dispatch throttle's clock.
    void setClock(Clock now) { m_now = now; }

    // Tests shorten the Clear system lock.
    void setClearSystemLock(std::chrono::milliseconds duration) { m_clearSystemLock = duration; }

    // The texts the window description gives the controls: their design captions, the
    // typed masks, the language menu and the cleanup script's lines. The window calls it
    // once its controls exist, before the start-up sequence.
    void showStartTexts();

    // What the window's commands do. The window's handlers, named as the window
    // description binds them, call these.
    void startUp();                         // FormCreate: the start-up sequence
    void search();                          // suiButton2Click: the folder picker's folder
    void stop();                            // suiButton3Click
    void searchAll();                       // suiButton4Click: every volume
    void changeDrive();                     // DriveComboBox1Change
    void deleteChecked();                   // suiButton5Click
    void deleteAll();                       // suiButton1Click
    void clearSystem();                     // suiButton6Click
    void unlockClearSystem();               // Timer1Timer
    void chooseLanguage(std::int32_t base); // N1Click, English1Click, N2Click, N3Click
    void pageLoaded();                      // WebBrowser2DocumentComplete

    // The window asks before it closes: inside a running command the close waits for the
    // outermost handler to return, and false is returned.
    bool closeRequested();

    // Runs a handler: an error that escapes it goes to the error display, and a close
    // requested while handlers ran is carried out once the outermost one returns.
    void runHandler(const std::function<void()>& handler);

    // SearchHost
    std::string maskEditText() override;
    std::size_t builtinMaskCount() override;
    std::string builtinMaskText(std::size_t index) override;
    bool builtinMaskChecked(std::size_t index) override;
    bool stopRequested() override;
    void setStatus(std::string_view text) override;
    void appendFound(std::string_view path) override;
    void appendListed(std::string_view path, const platform::FileIdentity& identity) override;
    void processPendingEvents() override;

    // RemovalHost (status, appends and dispatch are shared with the search). The pass reads
    // the entries it started from, not the found list (see removeFound).
    std::size_t foundCount() override;
    std::string foundText(std::size_t index) override;
    platform::FileIdentity foundIdentity(std::size_t index) override;
    bool foundChecked(std::size_t index) override;
    void foundRemoved(std::size_t index) override;
    void clearScratch() override;
    void appendScratch(std::string_view text) override;
    void foundFromScratch() override;
    void setDeleteAllEnabled(bool enabled) override;

private:
    struct ReadEntry {
        const FoundList* list;
        std::size_t index;
    };
    // The running removal pass's own entries and what it removed.
    struct Removal {
        FoundList entries;                // the found list and its ticks at the click
        std::uint64_t listed;             // the found list's clears() then
        std::uint64_t removedSince;       // its clears() when `removed` began
        std::vector<std::size_t> removed; // entries removed since the found list was replaced
    };

    std::string readText(const FoundList& from, std::size_t index);
    void appendTo(List which, std::string_view text, const platform::FileIdentity& identity = {});
    void clear(List which);
    void startSearch();
    void removeFound(removal::RemovalMode mode);
    void endRemoval();
    void ApplyLanguage();
    void readStartLanguage();

    void showFolderChange(const std::string& path, const platform::Status& moved);

    TamrixView& m_view;
    FolderPicker m_folderPicker;
    std::array<FoundList, 3> m_lists; // indexed by List
    std::optional<ReadEntry> m_lastRead;
    std::optional<Removal> m_removal; // while a removal pass runs
    std::string m_executablePath;
    int m_handlerDepth = 0;
    bool m_closePending = false;
    Clock m_now = &std::chrono::steady_clock::now;
    std::chrono::milliseconds m_clearSystemLock = std::chrono::minutes{2};
    std::chrono::steady_clock::time_point m_nextSystemPoll;
};

} // namespace pellmora::ui
