/*
 * Two skinned buttons sharing one hover tracker. SkinButton is a subclassed system BUTTON that
 * draws itself: its parent reflects WM_COMMAND and WM_DRAWITEM back to onReflected, which runs
 * onClick or paints the face for the current state. Its onMessage adds hover, counts double-clicks
 * as clicks and makes Enter press the button. TitleButton is a window of the program's own class
 * that paints itself, captures the mouse on a press and clicks on a release inside it.
 */
#include "ui/win32/buttons.h"

#include <windowsx.h>

namespace pellmora::ui::win32 {

// Returns true only on the move that sets the flag, so each entry repaints once; TrackMouseEvent
// then delivers one WM_MOUSELEAVE, whose handler clears the flag for the next entry.
bool trackHover(HWND hwnd, bool& hover) {
    if (hover) return false;
    hover = true;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
    return true;
}

// --- SkinButton --------------------------------------------------------------------------

void SkinButton::create(HWND parent, int id, const RECT& bounds) {
    Control::create(
        {parent, L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, bounds, id});
}

bool SkinButton::onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        if (onClick) onClick();
        result = 0;
        return true;
    }
    if (msg != WM_DRAWITEM) return false;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    skin::ButtonState state = skin::ButtonState::Normal;
    // Disabled outranks pressed, and pressed outranks hover.
    if (item->itemState & ODS_DISABLED)
        state = skin::ButtonState::Disabled;
    else if (item->itemState & ODS_SELECTED)
        state = skin::ButtonState::Pressed;
    else if (m_hover)
        state = skin::ButtonState::Hover;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
    skin::drawButton(item->hDC, item->rcItem, state, (item->itemState & ODS_FOCUS) != 0, text(),
                     font);
    // TRUE is what WM_DRAWITEM returns once the item is drawn.
    result = TRUE;
    return true;
}

LRESULT SkinButton::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (trackHover(hwnd(), m_hover)) invalidate();
        break;
    case WM_MOUSELEAVE:
        m_hover = false;
        invalidate();
        break;
    case WM_LBUTTONDBLCLK:
        // An owner-drawn button reports a quick second click as a double-click and no
        // click: every click of the user's counts.
        return defaultProc(WM_LBUTTONDOWN, wp, lp);
    // Returning 1 reports the background as erased, so only the paint marks the face.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
        // Enter goes to the focused button, not to the dialog manager's default button.
        if (const auto* key = reinterpret_cast<const MSG*>(lp);
            key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return defaultProc(msg, wp, lp) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        // Enter presses the button, as Space does; a held key presses it once.
        if (wp == VK_RETURN) {
            // Bit 30 is the key's previous state, set on auto-repeat: holding Enter sends one
            // click, not one per repeat.
            if (!(lp & (1 << 30)))
                SendMessageW(GetParent(hwnd()), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(hwnd()), BN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd()));
            return 0;
        }
        break;
    }
    return defaultProc(msg, wp, lp);
}

// --- TitleButton -------------------------------------------------------------------------

void TitleButton::create(HWND parent, skin::Glyph glyph) {
    m_glyph = glyph;
    // No class name gives the program's own class; without WS_TABSTOP it takes no focus, and its
    // bounds stay empty until placed.
    Control::create({parent, nullptr, WS_CHILD | WS_VISIBLE, 0, {}, 0});
}

void TitleButton::setGlyph(skin::Glyph glyph) {
    m_glyph = glyph;
    invalidate();
}

LRESULT TitleButton::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        return paintClient(
            [&](HDC dc, const RECT& r) { skin::drawTitleButton(dc, r, m_glyph, m_hover); });
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
        if (trackHover(hwnd(), m_hover)) invalidate();
        return 0;
    case WM_MOUSELEAVE:
        m_hover = false;
        invalidate();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        m_pressed = true;
        // Capture sends the matching WM_LBUTTONUP here even when the pointer is released outside.
        SetCapture(hwnd());
        return 0;
    case WM_LBUTTONUP: {
        const bool was = m_pressed;
        m_pressed = false;
        ReleaseCapture();
        RECT r;
        GetClientRect(hwnd(), &r);
        const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // A click needs both a press that began here and a release inside: press, drag off and
        // release, and nothing happens.
        if (was && PtInRect(&r, p) && onClick) onClick();
        return 0;
    }
    }
    return defaultProc(msg, wp, lp);
}

} // namespace pellmora::ui::win32
