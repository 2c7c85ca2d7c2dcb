#include "ui/win32/tamrix_window.h"

#include "platform/system.h"
#include "removal/cleanup_script.h"
#include "removal/script_place.h"
#include "ui/win32/display_text.h"
#include "ui/win32/skin.h"
#include "ui/window_layout.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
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
    kDrives = 110,
    kMasks,
    kScript,
    kN1 = 201,
    kEnglish1,
    kN2,
    kN3,
};
constexpr wchar_t kMaskEditAtStart[] = L"*.tmp,*.~*";
constexpr wchar_t kDesignCaption[] = L"Pellmora 2.4";
// The window's own text, which the task bar and the window switcher show: the application's
// title. The caption, which changes with the language, is drawn in the skinned title bar.
constexpr wchar_t kApplicationTitle[] = L"Tamrix";

RECT toRect(const layout::Rect& r) { return {r.left, r.top, r.right(), r.bottom()}; }

HFONT makeFont(const wchar_t* face, int height, bool bold = false) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

} // namespace

TFTamrix::TFTamrix(Options options)
    : m_options(std::move(options)), m_pageWidth(layout::kPageControlWidth) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    m_controller = std::make_unique<TamrixController>(static_cast<TamrixView&>(*this),
                                                      platform::executablePath());
    setErrorDisplay([this](const std::exception& error) { ApplicationEvents1Exception(error); });
    // A normal overlapped window with a caption, a sizing frame and the window buttons, as
    // the system and window managers know how to maximise, restore and resize; its client
    // area covers the whole window (WM_NCCALCSIZE), where the skin frame draws the title bar
    // and border in place of the system's. A borderless popup, maximised, passes for a
    // full-screen game (Wine) and covers the task bar (Windows).
    const RECT at = toRect(layout::kWindow);
    Control::create({nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                     WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, at, 0, kApplicationTitle});
    // The window was measured before this object took its messages: again, without frame.
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_caption = kDesignCaption;
    m_bigIcon = static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON, 32, 32, 0));
    m_smallIcon = static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON, 16, 16, 0));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    createFonts();
    createComponents();
    relayout();
    FormCreate();
}

TFTamrix::~TFTamrix() {
    setErrorDisplay(nullptr);
    WebBrowser2.reset();
    if (IsWindow(hwnd())) DestroyWindow(hwnd());
    if (PopupMenu1) DestroyMenu(PopupMenu1);
    for (HFONT font : {m_windowFont, m_songFont, m_titleFont, m_interfaceFont})
        if (font) DeleteObject(font);
    for (HICON icon : {m_bigIcon, m_smallIcon})
        if (icon) DestroyIcon(icon);
}

void TFTamrix::show(int showCommand) {
    ShowWindow(hwnd(), showCommand);
    UpdateWindow(hwnd());
    restoreFocus();
}

void TFTamrix::restoreFocus() {
    // A control that took the focus meanwhile (a click that also activated the window) keeps it.
    if (HWND focus = GetFocus(); focus && IsChild(hwnd(), focus)) return;
    HWND target = m_lastFocus;
    if (!target || !IsWindow(target) || !IsChild(hwnd(), target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target))
        target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
    if (target) SetFocus(target);
}

void TFTamrix::createFonts() {
    m_windowFont = makeFont(L"MS Sans Serif", -11);
    m_songFont = makeFont(L"宋体", -12);
    m_titleFont = makeFont(L"宋体", -12, true);
    m_captionFont = m_titleFont;
}

void TFTamrix::createComponents() {
    HWND frame = hwnd();
    // Creation order is the keyboard order: the command bar, the found-files list, the
    // product page pane, the scratch list, the page control.
    suiImagePanel1.create(frame);
    HWND bar = suiImagePanel1.hwnd();
    using layout::BarControl;
    auto at = [](BarControl c) { return toRect(layout::commandBarControl(c)); };
    suiButton1.create(bar, kDeleteAll, at(BarControl::suiButton1));
    MBat.create(bar, kScript, at(BarControl::MBat), ES_MULTILINE | ES_AUTOVSCROLL);
    DriveComboBox1.create(bar, kDrives, at(BarControl::DriveComboBox1),
                          m_controller->folderPicker());
    eFileType.create(bar, kMasks, at(BarControl::eFileType),
                     WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
    suiButton2.create(bar, kSearch, at(BarControl::suiButton2));
    suiButton3.create(bar, kStop, at(BarControl::suiButton3));
    suiButton4.create(bar, kSearchAll, at(BarControl::suiButton4));
    suiButton5.create(bar, kDelete, at(BarControl::suiButton5));
    suiButton6.create(bar, kClearSystem, at(BarControl::suiButton6));
    const std::pair<SkinButton*, const wchar_t*> captions[] = {
        {&suiButton1, L"全部清除"}, {&suiButton2, L"搜索"}, {&suiButton3, L"停止"},
        {&suiButton4, L"全盘搜索"}, {&suiButton5, L"删除"}, {&suiButton6, L"清除系统垃圾"}};
    for (const auto& [button, caption] : captions) button->setText(caption);
    eFileType.setText(kMaskEditAtStart);
    std::wstring script;
    for (std::string_view line : removal::cleanupScriptLines(removal::nativeScriptPlatform())) {
        if (!script.empty()) script += L"\r\n";
        script += displayText(line);
    }
    MBat.setText(script);

    suiCheckListBox1.create(frame, true);
    // Tab passes the product page pane by: a pane without a page would hold the focus
    // unseen.
    suiImagePanel2.create(frame, false);
    suiCheckListBox2.create(frame, false);
    suiPageControl1.create(frame);
    suiTabSheet1.create(suiPageControl1.hwnd());
    suiTabSheet2.create(suiPageControl1.hwnd());
    DirectoryListBox1.create(suiTabSheet1.hwnd(), m_controller->folderPicker());
    cbFileTypeList.create(suiTabSheet2.hwnd(), true);
    m_maskBar.create(suiTabSheet2.hwnd());
    cbFileTypeList.setScrollBar(m_maskBar);
    suiPageControl1.addPage(suiTabSheet1, L"目录");
    suiPageControl1.addPage(suiTabSheet2, L"垃圾文件类型");
    suiTabSheet1.onResize = [this](int w, int h) { DirectoryListBox1.setBounds(0, 0, w, h); };
    suiTabSheet2.onResize = [this](int w, int h) { cbFileTypeList.place({0, 0, w, h}); };
    Splitter1.create(frame);
    Splitter1.onMoved = [this](int left) { moveSplitter(left); };
    StatusBar1.create(frame);
    suiScrollBar1.create(frame);
    suiCheckListBox1.setScrollBar(suiScrollBar1);

    suiCheckListBox1.setEntries(m_controller->list(List::Found));
    suiCheckListBox2.setEntries(m_controller->list(List::Scratch));
    cbFileTypeList.setEntries(m_controller->list(List::Masks));

    if (m_options.makeBrowser) WebBrowser2 = m_options.makeBrowser(suiImagePanel2.hwnd());
    if (WebBrowser2) WebBrowser2->DocumentComplete = [this] { WebBrowser2DocumentComplete(); };
    suiImagePanel2.onResize = [this](int w, int h) {
        if (WebBrowser2) WebBrowser2->setBounds({0, 0, w, h});
    };

    // The title bar's buttons and the frame's border lie above everything.
    m_minimize.create(frame, skin::Glyph::Minimize);
    m_maximize.create(frame, skin::Glyph::Maximize);
    m_close.create(frame, skin::Glyph::Close);
    m_minimize.onClick = [this] { PostMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); };
    m_maximize.onClick = [this] {
        PostMessageW(hwnd(), WM_SYSCOMMAND, IsZoomed(hwnd()) ? SC_RESTORE : SC_MAXIMIZE, 0);
    };
    m_close.onClick = [this] { PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); };
    for (BorderLine& line : m_border) line.create(frame);
    for (Control* top : {static_cast<Control*>(&m_minimize), static_cast<Control*>(&m_maximize),
                         static_cast<Control*>(&m_close), static_cast<Control*>(&m_border[0]),
                         static_cast<Control*>(&m_border[1]), static_cast<Control*>(&m_border[2]),
                         static_cast<Control*>(&m_border[3])})
        SetWindowPos(top->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The design's fonts until the start-up sequence gives the interface font.
    for (Control* c : {static_cast<Control*>(&suiButton1), static_cast<Control*>(&suiButton2),
                       static_cast<Control*>(&suiButton3), static_cast<Control*>(&suiButton4),
                       static_cast<Control*>(&suiButton5), static_cast<Control*>(&suiButton6),
                       static_cast<Control*>(&DriveComboBox1), static_cast<Control*>(&eFileType),
                       static_cast<Control*>(&MBat), static_cast<Control*>(&suiCheckListBox2),
                       static_cast<Control*>(&DirectoryListBox1)})
        c->setFont(m_windowFont);
    suiCheckListBox1.setFont(m_songFont);
    cbFileTypeList.setFont(m_songFont);
    suiPageControl1.setFont(m_songFont);

    PopupMenu1 = CreatePopupMenu();
    AppendMenuW(PopupMenu1, MF_STRING, kN1, L"中文");
    AppendMenuW(PopupMenu1, MF_STRING, kEnglish1, L"English");
    AppendMenuW(PopupMenu1, MF_STRING, kN2, L"繁體");
    AppendMenuW(PopupMenu1, MF_STRING, kN3, L"日本語");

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
    suiCheckListBox1.place(r.foundList);
    place(suiImagePanel2, r.productPane);
    place(StatusBar1, r.statusBar);
    place(suiCheckListBox2, layout::kScratchList);
    place(m_close, layout::titleButton(layout::TitleButton::Close, size.width));
    place(m_maximize, layout::titleButton(layout::TitleButton::Maximize, size.width));
    place(m_minimize, layout::titleButton(layout::TitleButton::Minimize, size.width));
    m_border[0].setBounds(0, 0, size.width, 1);
    m_border[1].setBounds(0, size.height - 1, size.width, 1);
    m_border[2].setBounds(0, 0, 1, size.height);
    m_border[3].setBounds(size.width - 1, 0, 1, size.height);
    RECT title{0, 0, size.width, layout::kTitleHeight};
    InvalidateRect(hwnd(), &title, FALSE);
}

void TFTamrix::moveSplitter(int pageWidth) {
    RECT client;
    GetClientRect(hwnd(), &client);
    m_pageWidth = layout::splitterSnap(pageWidth, client.right);
    relayout();
}

void TFTamrix::paintFrame(HDC dc) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const RECT title{0, 0, client.right, layout::kTitleHeight};
    skin::drawTitleBar(dc, title);
    const layout::Rect icon = layout::titleIcon();
    if (m_smallIcon)
        DrawIconEx(dc, icon.left, icon.top, m_smallIcon, 16, 16, 0, nullptr, DI_NORMAL);
    const layout::Rect minimize = layout::titleButton(layout::TitleButton::Minimize, client.right);
    const RECT text{icon.right() + 6, 0, minimize.left - 6, layout::kTitleHeight};
    skin::drawText(dc, text, m_caption, m_captionFont, m_captionColor, DT_LEFT | DT_END_ELLIPSIS);
    skin::fillSolid(dc, {0, layout::kTitleHeight, client.right, client.bottom}, skin::kFrame);
}

LRESULT TFTamrix::hitTest(POINT screen) const {
    POINT p = screen;
    ScreenToClient(hwnd(), &p);
    RECT client;
    GetClientRect(hwnd(), &client);
    if (!IsZoomed(hwnd())) {
        const int g = layout::kGripWidth;
        const bool left = p.x < g, right = p.x >= client.right - g;
        const bool top = p.y < g, bottom = p.y >= client.bottom - g;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if (p.y >= layout::kTitleHeight) return HTCLIENT;
    const layout::Rect icon = layout::titleIcon();
    const RECT iconArea{icon.left - 2, icon.top - 2, icon.right() + 2, icon.bottom() + 2};
    return PtInRect(&iconArea, p) ? HTSYSMENU : HTCAPTION;
}

void TFTamrix::showWindowMenu() {
    HMENU menu = GetSystemMenu(hwnd(), FALSE);
    POINT below{0, layout::kTitleHeight};
    ClientToScreen(hwnd(), &below);
    const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, below.x,
                                       below.y, 0, hwnd(), nullptr);
    if (command) PostMessageW(hwnd(), WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

void TFTamrix::pressCaption(POINT screen) {
    m_captionPressed = true;
    m_captionDragging = false;
    m_captionPress = screen;
    RECT window;
    GetWindowRect(hwnd(), &window);
    m_dragOffset = {screen.x - window.left, screen.y - window.top};
    SetCapture(hwnd());
}

void TFTamrix::dragCaption(POINT screen) {
    if (!m_captionDragging) {
        if (std::abs(screen.x - m_captionPress.x) < GetSystemMetrics(SM_CXDRAG) &&
            std::abs(screen.y - m_captionPress.y) < GetSystemMetrics(SM_CYDRAG))
            return;
        // A maximised window stays where it is.
        if (IsZoomed(hwnd())) return;
        m_captionDragging = true;
    }
    // The window follows the pointer itself: a move handed to the window manager can
    // start after the button is already up, and then waits for a click of its own.
    SetWindowPos(hwnd(), nullptr, screen.x - m_dragOffset.x, screen.y - m_dragOffset.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFTamrix::showLanguageMenu(LPARAM screenPoint) {
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (screenPoint == -1) { // from the keyboard: at the control with the focus
        RECT r;
        GetWindowRect(GetFocus() ? GetFocus() : hwnd(), &r);
        at = {r.left + 8, r.top + 8};
    }
    TrackPopupMenu(PopupMenu1, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0,
                   hwnd(), nullptr);
}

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
    case WM_PAINT: return paintClient([&](HDC dc, const RECT&) { paintFrame(dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        relayout();
        m_maximize.setGlyph(wp == SIZE_MAXIMIZED ? skin::Glyph::Restore : skin::Glyph::Maximize);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {layout::kMinimumSize.width, layout::kMinimumSize.height};
        // Maximised, the window covers the work area, not the task bar.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
            info->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                                   monitor.rcWork.top - monitor.rcMonitor.top};
            info->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                               monitor.rcWork.bottom - monitor.rcWork.top};
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // The smallest size holds however the size is set, not only for a drag.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOSIZE) && !IsIconic(hwnd())) {
            pos->cx = std::max(pos->cx, layout::kMinimumSize.width);
            pos->cy = std::max(pos->cy, layout::kMinimumSize.height);
        }
        break;
    }
    case WM_NCCALCSIZE:
        // No non-client area: the client is the whole window. Every change of size redraws
        // it whole, so nothing of the old picture (the title bar's buttons) stays behind when
        // the window shrinks or grows from its left or top edge.
        return wp ? WVR_REDRAW : 0;
    case WM_NCACTIVATE:
        // The system would draw its own caption for the new state: the skin has it drawn.
        return defaultProc(msg, wp, -1);
    case WM_NCPAINT: return 0;
    case WM_NCHITTEST: return hitTest({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCLBUTTONDOWN:
        if (wp == HTCAPTION) {
            pressCaption({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        }
        if (wp == HTSYSMENU) {
            // The menu waits for the double-click time: a second click closes the window.
            SetTimer(hwnd(), kIconClickTimer, GetDoubleClickTime(), nullptr);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_captionPressed) {
            POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(hwnd(), &at);
            dragCaption(at);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_captionPressed) {
            m_captionPressed = false;
            m_captionDragging = false;
            if (msg == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    case WM_NCRBUTTONDOWN:
        // The title bar's right button belongs to the language menu, not the system's.
        if (wp == HTCAPTION || wp == HTSYSMENU) return 0;
        break;
    case WM_NCRBUTTONUP:
        if (wp == HTCAPTION || wp == HTSYSMENU) {
            showLanguageMenu(lp);
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wp == HTCAPTION) {
            m_captionPressed = false;
            PostMessageW(hwnd(), WM_SYSCOMMAND, IsZoomed(hwnd()) ? SC_RESTORE : SC_MAXIMIZE, 0);
            return 0;
        }
        if (wp == HTSYSMENU) {
            KillTimer(hwnd(), kIconClickTimer);
            PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // A maximised window stays where it is (the window menu's Move).
        if ((wp & 0xFFF0) == SC_MOVE && IsZoomed(hwnd())) return 0;
        break;
    case WM_TIMER:
        if (wp == kTimer1) {
            Timer1Timer();
            return 0;
        }
        if (wp == kIconClickTimer) {
            KillTimer(hwnd(), kIconClickTimer);
            showWindowMenu();
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // Wherever the control under the pointer has no menu of its own, the title bar
        // included: the language menu.
        showLanguageMenu(lp);
        return 0;
    case WM_COMMAND:
        if (lp == 0) {
            onCommand(LOWORD(wp));
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The control with the focus keeps it across deactivation and minimising, as in
        // a dialog; the first control of the keyboard order takes it where none had it.
        if (LOWORD(wp) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(hwnd(), focus)) m_lastFocus = focus;
            return 0;
        }
        if (!HIWORD(wp)) restoreFocus();
        return 0;
    case WM_SETFOCUS: restoreFocus(); return 0;
    case WM_CLOSE:
        if (m_controller->closeRequested()) DestroyWindow(hwnd());
        return 0;
    case WM_DESTROY:
        if (m_options.quitOnClose) PostQuitMessage(0);
        return 0;
    }
    return defaultProc(msg, wp, lp);
}

void TFTamrix::processMessages(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Only noted here: the outermost loop ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace pellmora::ui::win32
