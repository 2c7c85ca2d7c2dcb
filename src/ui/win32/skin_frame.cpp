#include "ui/win32/skin_frame.h"

#include "ui/win32/skin.h"
#include "ui/window_layout.h"

#include <windowsx.h>

#include <algorithm>

namespace pellmora::ui::win32 {

namespace {

POINT pointOf(LPARAM lp) { return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

} // namespace

void SkinFrame::createFrame(const RECT& bounds, const wchar_t* title) {
    // A normal overlapped window with a caption, a sizing frame and the window buttons, as
    // the system and window managers know how to maximise, restore and resize; its client
    // area covers the whole window (WM_NCCALCSIZE), where the skin frame draws the title bar
    // and border in place of the system's. A borderless popup, maximised, passes for a
    // full-screen game (Wine) and covers the task bar (Windows).
    Control::create({nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                     WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, bounds, 0, title});
    // The window was measured before this object took its messages: again, without frame.
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bigIcon.reset(static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON, 32, 32, 0)));
    m_smallIcon.reset(
        static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON, 16, 16, 0)));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.get()));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
}

void SkinFrame::addFrameControls() {
    HWND frame = hwnd();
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
}

void SkinFrame::setCaption(std::wstring caption) {
    m_caption = std::move(caption);
    invalidateTitle();
}

void SkinFrame::setCaptionFont(HFONT font, COLORREF color) {
    m_captionFont = font;
    m_captionColor = color;
    invalidateTitle();
}

void SkinFrame::invalidateTitle() {
    RECT title{0, 0, 0x7FFF, layout::kTitleHeight};
    InvalidateRect(hwnd(), &title, FALSE);
}

LRESULT SkinFrame::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return onPaint();
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: onSize(wp); return 0;
    case WM_GETMINMAXINFO: onGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lp)); return 0;
    case WM_WINDOWPOSCHANGING: onWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lp)); break;
    case WM_NCCALCSIZE:
        // No non-client area: the client is the whole window. Every change of size redraws
        // it whole, so nothing of the old picture (the title bar's buttons) stays behind when
        // the window shrinks or grows from its left or top edge.
        return wp ? WVR_REDRAW : 0;
    case WM_NCACTIVATE:
        // The system would draw its own caption for the new state: the skin has it drawn.
        return defaultProc(msg, wp, -1);
    case WM_NCPAINT: return 0;
    case WM_NCHITTEST: return onNcHitTest(pointOf(lp));
    case WM_NCLBUTTONDOWN:
        if (onNcLButtonDown(wp, pointOf(lp))) return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        if (onNcLButtonDblClk(wp)) return 0;
        break;
    case WM_MOUSEMOVE: onMouseMove(pointOf(lp)); return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: onCaptionReleased(msg == WM_LBUTTONUP); return 0;
    case WM_NCRBUTTONDOWN:
        // The title bar's right button belongs to the language menu, not the system's.
        if (wp == HTCAPTION || wp == HTSYSMENU) return 0;
        break;
    case WM_NCRBUTTONUP:
        if (wp == HTCAPTION || wp == HTSYSMENU) {
            showContextMenu(lp);
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // Wherever the control under the pointer has no menu of its own, the title bar
        // included: the language menu.
        showContextMenu(lp);
        return 0;
    case WM_SYSCOMMAND:
        // A maximised window stays where it is (the window menu's Move).
        if ((wp & 0xFFF0) == SC_MOVE && IsZoomed(hwnd())) return 0;
        break;
    case WM_TIMER:
        if (onTimer(wp)) return 0;
        break;
    }
    return defaultProc(msg, wp, lp);
}

LRESULT SkinFrame::onPaint() {
    return paintClient([&](HDC dc, const RECT&) { paintFrame(dc); });
}

void SkinFrame::relayoutFrame() {
    layoutClient();
    placeFrameControls();
}

void SkinFrame::onSize(WPARAM kind) {
    relayoutFrame();
    m_maximize.setGlyph(kind == SIZE_MAXIMIZED ? skin::Glyph::Restore : skin::Glyph::Maximize);
}

void SkinFrame::onGetMinMaxInfo(MINMAXINFO& info) {
    info.ptMinTrackSize = {layout::kMinimumSize.width, layout::kMinimumSize.height};
    // Maximised, the window covers the work area, not the task bar.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
        info.ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                              monitor.rcWork.top - monitor.rcMonitor.top};
        info.ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                          monitor.rcWork.bottom - monitor.rcWork.top};
    }
}

void SkinFrame::onWindowPosChanging(WINDOWPOS& pos) {
    // The smallest size holds however the size is set, not only for a drag.
    if (!(pos.flags & SWP_NOSIZE) && !IsIconic(hwnd())) {
        pos.cx = std::max(pos.cx, layout::kMinimumSize.width);
        pos.cy = std::max(pos.cy, layout::kMinimumSize.height);
    }
}

LRESULT SkinFrame::onNcHitTest(POINT screen) const {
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
    return titlePartAt({p.x, p.y}, layout::titleIcon()) == TitlePart::Icon ? HTSYSMENU : HTCAPTION;
}

bool SkinFrame::onNcLButtonDown(WPARAM hit, POINT screen) {
    if (hit == HTCAPTION) {
        pressCaption(screen);
        return true;
    }
    if (hit == HTSYSMENU) {
        if (m_title.press(TitlePart::Icon, {screen.x, screen.y}, {}) ==
            TitleAction::WaitForSecondClick)
            SetTimer(hwnd(), kIconClickTimer, GetDoubleClickTime(), nullptr);
        return true;
    }
    return false;
}

bool SkinFrame::onNcLButtonDblClk(WPARAM hit) {
    if (hit != HTCAPTION && hit != HTSYSMENU) return false;
    const TitlePart part = hit == HTSYSMENU ? TitlePart::Icon : TitlePart::Caption;
    switch (m_title.doubleClick(part, IsZoomed(hwnd()))) {
    case TitleAction::Close:
        KillTimer(hwnd(), kIconClickTimer);
        PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case TitleAction::Restore: PostMessageW(hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0); break;
    case TitleAction::Maximize: PostMessageW(hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); break;
    default: break;
    }
    return true;
}

void SkinFrame::onMouseMove(POINT client) {
    if (!m_title.pressed()) return;
    POINT at = client;
    ClientToScreen(hwnd(), &at);
    dragCaption(at);
}

void SkinFrame::onCaptionReleased(bool buttonUp) {
    if (m_title.release() && buttonUp) ReleaseCapture();
}

bool SkinFrame::onTimer(WPARAM id) {
    if (id != kIconClickTimer) return false;
    KillTimer(hwnd(), kIconClickTimer);
    showWindowMenu();
    return true;
}

void SkinFrame::paintFrame(HDC dc) {
    RECT client;
    GetClientRect(hwnd(), &client);
    const RECT title{0, 0, client.right, layout::kTitleHeight};
    skin::drawTitleBar(dc, title);
    const layout::Rect icon = layout::titleIcon();
    if (m_smallIcon)
        DrawIconEx(dc, icon.left, icon.top, m_smallIcon.get(), 16, 16, 0, nullptr, DI_NORMAL);
    const layout::Rect minimize = layout::titleButton(layout::TitleButton::Minimize, client.right);
    const RECT text{icon.right() + 6, 0, minimize.left - 6, layout::kTitleHeight};
    skin::drawText(dc, text, m_caption, m_captionFont, m_captionColor, DT_LEFT | DT_END_ELLIPSIS);
    skin::fillSolid(dc, {0, layout::kTitleHeight, client.right, client.bottom}, skin::kFrame);
}

void SkinFrame::placeFrameControls() {
    RECT client;
    GetClientRect(hwnd(), &client);
    const layout::Size size{client.right, client.bottom};
    auto place = [](Control& c, const layout::Rect& at) {
        c.setBounds(at.left, at.top, at.width, at.height);
    };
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

void SkinFrame::showWindowMenu() {
    HMENU menu = GetSystemMenu(hwnd(), FALSE);
    POINT below{0, layout::kTitleHeight};
    ClientToScreen(hwnd(), &below);
    const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, below.x,
                                       below.y, 0, hwnd(), nullptr);
    if (command) PostMessageW(hwnd(), WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

void SkinFrame::pressCaption(POINT screen) {
    RECT window;
    GetWindowRect(hwnd(), &window);
    m_title.press(TitlePart::Caption, {screen.x, screen.y}, {window.left, window.top});
    SetCapture(hwnd());
}

void SkinFrame::dragCaption(POINT screen) {
    const layout::Size threshold{GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG)};
    if (m_title.move({screen.x, screen.y}, threshold, IsZoomed(hwnd())) == TitleDrag::None) return;
    // The window follows the pointer itself: a move handed to the window manager can
    // start after the button is already up, and then waits for a click of its own.
    const Point corner = m_title.windowCornerFor({screen.x, screen.y});
    SetWindowPos(hwnd(), nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace pellmora::ui::win32
