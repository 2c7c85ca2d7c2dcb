#pragma once
// The main window on the Win32 API: the form's components in the skin frame, wired to the
// window controller, which holds the behaviour; this window is the controller's view.
#include "lang/language.h"
#include "ui/found_list.h"
#include "ui/tamrix_controller.h"
#include "ui/tamrix_view.h"
#include "ui/title_gestures.h"
#include "ui/win32/buttons.h"
#include "ui/win32/check_list.h"
#include "ui/win32/control.h"
#include "ui/win32/panels.h"
#include "ui/win32/pickers.h"
#include "ui/win32/scoped_gdi.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/skin_frame.h"
#include "ui/win32/web_browser.h"

#include <exception>
#include <memory>
#include <string>

namespace pellmora::ui::win32 {

class TFTamrix final : public SkinFrame, private TamrixView {
public:
    struct Options {
        WebBrowserFactory makeBrowser = &createSystemWebBrowser;
        // Whether closing the window ends the thread's message loop.
        bool quitOnClose = true;
    };
    explicit TFTamrix(Options options);
    TFTamrix() : TFTamrix(Options{}) {}
    ~TFTamrix() override;

    // Shows the window where designed, after the start-up sequence ran.
    void show(int showCommand = SW_SHOWNORMAL);
    TamrixController& controller() { return *m_controller; }
    const std::wstring& statusText() const { return StatusBar1.statusText(); }

    // The components (suiForm1 is this window itself, its SkinFrame), in creation order.
    Splitter Splitter1;
    Panel suiImagePanel1;
    SkinButton suiButton1;
    Edit MBat;
    DriveComboBox DriveComboBox1;
    Edit eFileType;
    SkinButton suiButton2;
    SkinButton suiButton3;
    SkinButton suiButton4;
    SkinButton suiButton5;
    SkinButton suiButton6;
    CheckList suiCheckListBox1;
    StatusBar StatusBar1;
    Panel suiImagePanel2;
    std::unique_ptr<WebBrowser> WebBrowser2; // nothing where the system has no browser
    CheckList suiCheckListBox2;
    PageControl suiPageControl1;
    Panel suiTabSheet2;
    CheckList cbFileTypeList;
    Panel suiTabSheet1;
    DirectoryListBox DirectoryListBox1;
    ScrollBar suiScrollBar1;
    ScopedMenu PopupMenu1; // items N1, English1, N2, N3

    // Handlers, as the window description binds them.
    void FormCreate();
    void ApplicationEvents1Exception(const std::exception& error);
    void suiButton2Click() { m_controller->search(); }
    void suiButton3Click() { m_controller->stop(); }
    void suiButton4Click() { m_controller->searchAll(); }
    void DriveComboBox1Change() { m_controller->changeDrive(); }
    void suiButton5Click() { m_controller->deleteChecked(); }
    void suiButton1Click() { m_controller->deleteAll(); }
    void suiButton6Click() { m_controller->clearSystem(); }
    void Timer1Timer() { m_controller->unlockClearSystem(); }
    void N1Click() { m_controller->chooseLanguage(lang::kSimplifiedChinese); }
    void English1Click() { m_controller->chooseLanguage(lang::kEnglish); }
    void N2Click() { m_controller->chooseLanguage(lang::kTraditionalChinese); }
    void N3Click() { m_controller->chooseLanguage(lang::kJapanese); }
    void WebBrowser2DocumentComplete() { m_controller->pageLoaded(); }

    // The page control's width as the splitter leaves it.
    int pageWidth() const { return m_pageWidth; }
    void moveSplitter(int pageWidth);
    // Delivers every message waiting for this thread, as pending events are processed.
    static void processMessages(HWND dialog);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void layoutClient() override { relayout(); }
    void showContextMenu(LPARAM screenPoint) override { showLanguageMenu(screenPoint); }

private:
    // The components by region, in creation order (the keyboard order).
    void createComponents();
    void createCommandBar();
    void createListsAndPane();
    void createPageControl();
    void createSplitterAndStatusBar();
    void createBrowser();
    void setDesignFonts();
    void createLanguageMenu();
    void connectHandlers();
    void createFonts();
    void relayout();

    bool onTimer(WPARAM id); // whether the timer was the form's
    void onActivate(WPARAM state);
    void onClose();
    void onDestroy();

    // Gives the focus back to the control that had it, or to the first of the keyboard order.
    void restoreFocus();
    void showLanguageMenu(LPARAM screenPoint);
    void onCommand(int id);
    CheckList& listBox(List list);
    void spreadInterfaceFont();

    // TamrixView
    void setCaption(pellmora::ui::Control control, std::string_view text) override;
    void setEnabled(pellmora::ui::Control control, bool enabled) override;
    void setStatusText(std::string_view text) override;
    std::string maskEditText() override;
    void setMaskEditText(std::string_view text) override;
    void setLanguageMenu(const std::vector<std::string>& captions) override;
    void listChanged(List list) override;
    void listAppended(List list) override;
    void folderChanged() override;
    std::optional<std::size_t> selectedDrive() override;
    std::vector<std::string> scriptLines() override;
    void setScriptLines(const std::vector<std::string>& lines) override;
    bool startLockTimer(std::chrono::milliseconds duration) override;
    void stopLockTimer() override;
    void navigate(std::string_view url) override;
    bool browserBusy() override;
    void setPageScroll(bool scroll) override;
    void setInterfaceFont(std::string_view face) override;
    void deliverPostedEvents() override;
    void pollSystem() override;
    void showError(const std::exception& error) override;
    void closeWindow() override;

    static constexpr UINT_PTR kTimer1 = 1; // Timer1: the Clear system lock

    Options m_options;
    std::unique_ptr<TamrixController> m_controller;
    ScrollBar m_maskBar;
    int m_pageWidth;
    HWND m_lastFocus = nullptr; // the control with the focus when the window was last active
    // The window's font as designed, the design's list and tab font, the title font,
    // and the interface font the start-up sequence makes.
    ScopedFont m_windowFont;
    ScopedFont m_songFont;
    ScopedFont m_titleFont;
    ScopedFont m_interfaceFont;
};

} // namespace pellmora::ui::win32
