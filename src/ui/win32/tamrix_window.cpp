/*
 * Builds the main window and routes its messages. The constructor makes the controller with this
 * window as its view, creates the frame, fonts and components in keyboard order, and lays them
 * out. It then lets the controller set its start texts and run the start-up sequence. onMessage
 * handles the lock timer, the language menu's commands, activation and focus, closing and
 * destruction, and hands everything else to SkinFrame. Layout is recomputed from the client size
 * and the splitter's page width on each relayout, and processMessages drains the thread's queue
 * when the controller polls.
 */
#include "ui/win32/tamrix_window.h"

#include "platform/system.h"
#include "ui/win32/display_text.h"
#include "ui/window_layout.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace pellmora::ui::win32 {

namespace {

// Command ids; 1 and 2 are the dialog manager's Enter and Escape.
enum CommandId : int {
    kDeleteAll = 101, // suiButton1
    kSearch,          // suiButton2
    kStop,            // suiButton3
    kSearchAll,       // suiButton4
    kDelete,          // suiButton5
    kClearSystem,     // suiButton6
    // Ids of the drive picker, the mask edit and the script edit: 110, 111 and 112.
    kDrives = 110,
    kMasks,
    kScript,
    // Language menu items, 201 to 204. setLanguageMenu gives them in this order and onCommand maps
    // them back.
    kN1 = 201,
    kEnglish1,
    kN2,
    kN3,
};
// The window's own text, which the task bar and the window switcher show: the application's
// title. The caption, which changes with the language, is drawn in the skinned title bar.
constexpr wchar_t kApplicationTitle[] = L"Tamrix";

RECT toRect(const layout::Rect& r) { return {r.left, r.top, r.right(), r.bottom()}; }

// A negative height asks for that character height in logical units. The face is cut to fit
// LF_FACESIZE, and a failed creation gives an empty ScopedFont.
ScopedFont makeFont(const wchar_t* face, int height, bool bold = false) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return ScopedFont(CreateFontIndirectW(&font));
}

} // namespace

TFTamrix::TFTamrix(Options options)
    : m_options(std::move(options)), m_pageWidth(layout::kPageControlWidth) {
    // Registers the standard and list-view control classes before any component is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // The controller exists before any component: the command bar and the page control take its
    // folder picker, and the lists take its entries.
    m_controller = std::make_unique<TamrixController>(static_cast<TamrixView&>(*this),
                                                      platform::executablePath());
    // From here on, exceptions routed through the error display reach the status bar; the
    // destructor removes this hook first.
    setErrorDisplay([this](const std::exception& error) { ApplicationEvents1Exception(error); });
    createFrame(toRect(layout::kWindow), kApplicationTitle);
    createFonts();
    createComponents();
    relayoutFrame();
    // Start texts come before the start-up sequence, and both come after layout, so every
    // component they touch already exists.
    m_controller->showStartTexts();
    FormCreate();
}

TFTamrix::~TFTamrix() {
    // The hook is dropped first so no error is sent to a window being torn down. The browser goes
    // next, while the pane hosting it still exists. The window goes last, and only if closeWindow
    // or onClose has not destroyed it already.
    setErrorDisplay(nullptr);
    WebBrowser2.reset();
    if (IsWindow(hwnd())) DestroyWindow(hwnd());
}

void TFTamrix::show(int showCommand) {
    ShowWindow(hwnd(), showCommand);
    UpdateWindow(hwnd());
    // After showing, the focus goes to the last focused control, or to the first in keyboard
    // order.
    restoreFocus();
}

void TFTamrix::restoreFocus() {
    // A control that took the focus meanwhile (a click that also activated the window) keeps it.
    if (HWND focus = GetFocus(); focus && IsChild(hwnd(), focus)) return;
    // The remembered control may since have been destroyed, moved out, disabled or hidden. Then
    // the window's first tab stop is used, and if there is none the focus stays where it is.
    HWND target = m_lastFocus;
    if (!target || !IsWindow(target) || !IsChild(hwnd(), target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target))
        target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
    if (target) SetFocus(target);
}

void TFTamrix::createFonts() {
    // The design's fonts: heights -11 and -12 are character heights in logical units, and the
    // title font is the bold one.
    m_windowFont = makeFont(L"MS Sans Serif", -11);
    m_songFont = makeFont(L"宋体", -12);
    m_titleFont = makeFont(L"宋体", -12, true);
    // The title uses the skin's caption colour until spreadInterfaceFont replaces both the font
    // and the colour.
    setCaptionFont(m_titleFont.get(), skin::color(ui::palette::kCaption));
}

void TFTamrix::createComponents() {
    // Creation order is the keyboard order: the command bar, the found-files list, the
    // product page pane, the scratch list, the page control.
    createCommandBar();
    createListsAndPane();
    createPageControl();
    createSplitterAndStatusBar();

    // The lists are filled only once all three exist, each showing the controller's own list.
    suiCheckListBox1.setEntries(m_controller->list(List::Found));
    suiCheckListBox2.setEntries(m_controller->list(List::Scratch));
    cbFileTypeList.setEntries(m_controller->list(List::Masks));

    // The browser needs the product pane's window as its parent, so it comes after
    // createListsAndPane.
    createBrowser();
    addFrameControls();
    // Design fonts are set once every control exists; setInterfaceFont replaces them later.
    setDesignFonts();
    createLanguageMenu();
    connectHandlers();
}

void TFTamrix::createCommandBar() {
    suiImagePanel1.create(hwnd());
    // Every command bar control is a child of this panel, and at gives each one the layout's
    // position for it.
    HWND bar = suiImagePanel1.hwnd();
    using layout::BarControl;
    auto at = [](BarControl c) { return toRect(layout::commandBarControl(c)); };
    suiButton1.create(bar, kDeleteAll, at(BarControl::suiButton1));
    // The script edit is multi-line and scrolls vertically as lines are added.
    MBat.create(bar, kScript, at(BarControl::MBat), ES_MULTILINE | ES_AUTOVSCROLL);
    // The drive picker and the folder list created in createPageControl share the controller's
    // folder picker.
    DriveComboBox1.create(bar, kDrives, at(BarControl::DriveComboBox1),
                          m_controller->folderPicker());
    // Unlike the others, the mask edit gets an explicit style: visible, a tab stop, and scrolling
    // sideways for long masks.
    eFileType.create(bar, kMasks, at(BarControl::eFileType),
                     WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
    suiButton2.create(bar, kSearch, at(BarControl::suiButton2));
    suiButton3.create(bar, kStop, at(BarControl::suiButton3));
    suiButton4.create(bar, kSearchAll, at(BarControl::suiButton4));
    suiButton5.create(bar, kDelete, at(BarControl::suiButton5));
    suiButton6.create(bar, kClearSystem, at(BarControl::suiButton6));
}

void TFTamrix::createListsAndPane() {
    suiCheckListBox1.create(hwnd(), true);
    // Tab passes the product page pane by: a pane without a page would hold the focus
    // unseen.
    suiImagePanel2.create(hwnd(), false);
    suiCheckListBox2.create(hwnd(), false);
}

void TFTamrix::createPageControl() {
    suiPageControl1.create(hwnd());
    suiTabSheet1.create(suiPageControl1.hwnd());
    suiTabSheet2.create(suiPageControl1.hwnd());
    DirectoryListBox1.create(suiTabSheet1.hwnd(), m_controller->folderPicker());
    cbFileTypeList.create(suiTabSheet2.hwnd(), true);
    m_maskBar.create(suiTabSheet2.hwnd());
    // The mask list gets its own scroll bar on its page; the found list's is suiScrollBar1.
    cbFileTypeList.setScrollBar(m_maskBar);
    // Pages are added with empty captions and in this order. That makes the folder page tab 0 and
    // the file types page tab 1 for setCaption.
    suiPageControl1.addPage(suiTabSheet1, {});
    suiPageControl1.addPage(suiTabSheet2, {});
    // The one control on each sheet fills it whenever the sheet is resized.
    suiTabSheet1.onResize = [this](int w, int h) { DirectoryListBox1.setBounds(0, 0, w, h); };
    suiTabSheet2.onResize = [this](int w, int h) { cbFileTypeList.place({0, 0, w, h}); };
}

void TFTamrix::createSplitterAndStatusBar() {
    Splitter1.create(hwnd());
    // A dragged splitter reports its new left edge, which moveSplitter snaps and applies.
    Splitter1.onMoved = [this](int left) { moveSplitter(left); };
    StatusBar1.create(hwnd());
    suiScrollBar1.create(hwnd());
    suiCheckListBox1.setScrollBar(suiScrollBar1);
}

void TFTamrix::createBrowser() {
    // With no factory, or one that fails, WebBrowser2 stays null and the pane stays empty; every
    // use of the browser checks for that.
    if (m_options.makeBrowser) WebBrowser2 = m_options.makeBrowser(suiImagePanel2.hwnd());
    if (WebBrowser2) WebBrowser2->DocumentComplete = [this] { WebBrowser2DocumentComplete(); };
    suiImagePanel2.onResize = [this](int w, int h) {
        if (WebBrowser2) WebBrowser2->setBounds({0, 0, w, h});
    };
}

void TFTamrix::setDesignFonts() {
    // The design's fonts until the start-up sequence gives the interface font.
    for (Control* c : {static_cast<Control*>(&suiButton1), static_cast<Control*>(&suiButton2),
                       static_cast<Control*>(&suiButton3), static_cast<Control*>(&suiButton4),
                       static_cast<Control*>(&suiButton5), static_cast<Control*>(&suiButton6),
                       static_cast<Control*>(&DriveComboBox1), static_cast<Control*>(&eFileType),
                       static_cast<Control*>(&MBat), static_cast<Control*>(&suiCheckListBox2),
                       static_cast<Control*>(&DirectoryListBox1)})
        c->setFont(m_windowFont.get());
    // The found list, the mask list and the page tabs take the Song font; the tab sheets keep
    // whatever font they had.
    suiCheckListBox1.setFont(m_songFont.get());
    cbFileTypeList.setFont(m_songFont.get());
    suiPageControl1.setFont(m_songFont.get());
}

void TFTamrix::createLanguageMenu() {
    PopupMenu1.reset(CreatePopupMenu()); // the controller gives its items (setLanguageMenu)
}

void TFTamrix::connectHandlers() {
    DriveComboBox1.onChange = [this] { DriveComboBox1Change(); };
    DirectoryListBox1.onOpen = [this](const std::string& path) { m_controller->openFolder(path); };
    suiButton1.onClick = [this] { suiButton1Click(); };
    suiButton2.onClick = [this] { suiButton2Click(); };
    suiButton3.onClick = [this] { suiButton3Click(); };
    suiButton4.onClick = [this] { suiButton4Click(); };
    suiButton5.onClick = [this] { suiButton5Click(); };
    suiButton6.onClick = [this] { suiButton6Click(); };
}

void TFTamrix::relayout() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const layout::Size size{client.right, client.bottom};
    // A window made narrower than the page control leaves it its width (the list shrinks).
    const layout::Regions r = layout::frameRegions(size, m_pageWidth);
    auto place = [](Control& c, const layout::Rect& at) {
        c.setBounds(at.left, at.top, at.width, at.height);
    };
    place(suiImagePanel1, r.commandBar);
    place(suiPageControl1, r.pageControl);
    place(Splitter1, r.splitter);
    // The found list places itself through its own place, not through setBounds.
    suiCheckListBox1.place(r.foundList);
    place(suiImagePanel2, r.productPane);
    place(StatusBar1, r.statusBar);
    // The scratch list has a fixed place, whatever the window's size.
    place(suiCheckListBox2, layout::kScratchList);
}

void TFTamrix::moveSplitter(int pageWidth) {
    RECT client;
    GetClientRect(hwnd(), &client);
    // The snapped width is kept, so later relayouts, such as those of a resized window, leave the
    // splitter where it was put.
    m_pageWidth = layout::splitterSnap(pageWidth, client.right);
    relayout();
}

void TFTamrix::showLanguageMenu(LPARAM screenPoint) {
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    // -1 is the position a keyboard-invoked context menu reports. The menu then opens 8 pixels
    // inside the top left of the focused control, or of the window.
    if (screenPoint == -1) { // from the keyboard: at the control with the focus
        RECT r;
        GetWindowRect(GetFocus() ? GetFocus() : hwnd(), &r);
        at = {r.left + 8, r.top + 8};
    }
    // Without TPM_RETURNCMD the chosen item arrives as WM_COMMAND with lParam 0, which onMessage
    // sends to onCommand.
    TrackPopupMenu(PopupMenu1.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0,
                   hwnd(), nullptr);
}

void TFTamrix::setLanguageMenu(const std::vector<std::string>& captions) {
    // Captions map in order to N1, English1, N2 and N3. Extra captions are ignored, and fewer
    // captions give fewer items.
    const int ids[] = {kN1, kEnglish1, kN2, kN3};
    while (GetMenuItemCount(PopupMenu1.get()) > 0) DeleteMenu(PopupMenu1.get(), 0, MF_BYPOSITION);
    for (std::size_t i = 0; i < captions.size() && i < std::size(ids); ++i)
        AppendMenuW(PopupMenu1.get(), MF_STRING, ids[i], displayText(captions[i]).c_str());
}

// Ids other than the four language items are ignored.
void TFTamrix::onCommand(int id) {
    switch (id) {
    case kN1: N1Click(); break;
    case kEnglish1: English1Click(); break;
    case kN2: N2Click(); break;
    case kN3: N3Click(); break;
    }
}

LRESULT TFTamrix::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        // Timers other than kTimer1 go on to the frame.
        if (onTimer(wp)) return 0;
        break;
    case WM_COMMAND:
        // A notification from a control carries the control's window in lParam and goes on to the
        // frame. Only menu commands, with lParam 0, are handled here.
        if (lp != 0) break;
        onCommand(LOWORD(wp));
        return 0;
    case WM_ACTIVATE: onActivate(wp); return 0;
    // When the window itself gets the focus, it is passed on to a child.
    case WM_SETFOCUS: restoreFocus(); return 0;
    // The window is destroyed only if the controller agrees; WM_CLOSE never reaches the frame's
    // default handling.
    case WM_CLOSE: onClose(); return 0;
    case WM_DESTROY: onDestroy(); return 0;
    }
    // The title bar, the border and the window's size and place are the frame's.
    return SkinFrame::onMessage(msg, wp, lp);
}

bool TFTamrix::onTimer(WPARAM id) {
    if (id != kTimer1) return false;
    Timer1Timer();
    return true;
}

void TFTamrix::onActivate(WPARAM state) {
    // The control with the focus keeps it across deactivation and minimising, as in
    // a dialog; the first control of the keyboard order takes it where none had it.
    if (LOWORD(state) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(hwnd(), focus)) m_lastFocus = focus;
        return;
    }
    // HIWORD is non-zero while the window is minimised; the focus is then left alone until the
    // window is restored.
    if (!HIWORD(state)) restoreFocus();
}

void TFTamrix::onClose() {
    if (m_controller->closeRequested()) DestroyWindow(hwnd());
}

void TFTamrix::onDestroy() {
    // With quitOnClose false, destruction leaves the thread's message loop running.
    if (m_options.quitOnClose) PostQuitMessage(0);
}

void TFTamrix::processMessages(HWND dialog) {
    MSG msg;
    // PM_REMOVE takes each message off the queue; the loop ends when the queue is empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Only noted here: the outermost loop ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // A null or destroyed dialog skips IsDialogMessageW. Otherwise dialog keys such as Tab are
        // handled there and not dispatched.
        if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace pellmora::ui::win32
