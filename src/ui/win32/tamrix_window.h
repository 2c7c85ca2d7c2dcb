#pragma once
// The main window on the Win32 API: the skin frame (title bar, border, resize grips) with
// its components, wired to the window controller, which holds the behaviour; this window
// is the controller's view.
#include "ui/found_list.h"
#include "ui/tamrix_controller.h"
#include "ui/tamrix_view.h"
#include "ui/win32/buttons.h"
#include "ui/win32/check_list.h"
#include "ui/win32/control.h"
#include "ui/win32/panels.h"
#include "ui/win32/pickers.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/web_browser.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

namespace pellmora::ui::win32 {

class TFTamrix final : public Control, private TamrixView {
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
    const std::wstring& caption() const { return m_caption; }

    // The components (suiForm1 is this window itself), in creation order.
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
    HMENU PopupMenu1 = nullptr; // items N1, English1, N2, N3

    // Handlers, as the window description binds them.
    void FormCreate();
    void ApplicationEvents1Exception(const std::exception& error);
    void suiButton2Click() { m_controller->suiButton2Click(); }
    void suiButton3Click() { m_controller->suiButton3Click(); }
    void suiButton4Click() { m_controller->suiButton4Click(); }
    void DriveComboBox1Change() { m_controller->DriveComboBox1Change(); }
    void suiButton5Click() { m_controller->suiButton5Click(); }
    void suiButton1Click() { m_controller->suiButton1Click(); }
    void suiButton6Click() { m_controller->suiButton6Click(); }
    void Timer1Timer() { m_controller->Timer1Timer(); }
    void N1Click() { m_controller->N1Click(); }
    void English1Click() { m_controller->English1Click(); }
    void N2Click() { m_controller->N2Click(); }
    void N3Click() { m_controller->N3Click(); }
    void WebBrowser2DocumentComplete() { m_controller->WebBrowser2DocumentComplete(); }

    // The page control's width as the splitter leaves it.
    int pageWidth() const { return m_pageWidth; }
    void moveSplitter(int pageWidth);
    // Delivers every message waiting for this thread, as pending events are processed.
    static void processMessages(HWND dialog);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createComponents();
    void createFonts();
    void relayout();
    void paintFrame(HDC dc);
    LRESULT hitTest(POINT screen) const;
    void showWindowMenu();
    // A press on the caption: the move starts once the pointer moves with the button down,
    // so a double-click stays the window's.
    void pressCaption(POINT screen);
    // Gives the focus back to the control that had it, or to the first of the keyboard order.
    void restoreFocus();
    void dragCaption(POINT screen);
    void showLanguageMenu(LPARAM screenPoint);
    void onCommand(int id);
    CheckList& listBox(List list);
    void spreadInterfaceFont();

    // TamrixView
    void setCaption(pellmora::ui::Control control, std::string_view text) override;
    void setEnabled(pellmora::ui::Control control, bool enabled) override;
    void setStatusText(std::string_view text) override;
    std::string maskEditText() override;
    void listChanged(List list) override;
    void listAppended(List list) override;
    void folderChanged() override;
    std::optional<std::size_t> selectedDrive() override;
    std::vector<std::string> scriptLines() override;
    bool startLockTimer() override;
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
    static constexpr UINT kLockMs = 120000;
    static constexpr UINT_PTR kIconClickTimer = 2; // a click on the icon waits for a second

    Options m_options;
    std::unique_ptr<TamrixController> m_controller;
    ScrollBar m_maskBar;
    TitleButton m_close, m_maximize, m_minimize;
    std::array<BorderLine, 4> m_border;
    std::wstring m_caption;
    int m_pageWidth;
    bool m_captionPressed = false;
    bool m_captionDragging = false;
    POINT m_captionPress{};
    POINT m_dragOffset{};       // from the window's corner to the pointer
    HWND m_lastFocus = nullptr; // the control with the focus when the window was last active
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    // The window's font as designed, the design's list and tab font, the title font,
    // and the interface font the start-up sequence makes.
    HFONT m_windowFont = nullptr;
    HFONT m_songFont = nullptr;
    HFONT m_titleFont = nullptr;
    HFONT m_interfaceFont = nullptr;
    HFONT m_captionFont = nullptr; // the title bar's: one of the above
    COLORREF m_captionColor = RGB(0xFF, 0xFF, 0xFF);
};

} // namespace pellmora::ui::win32
