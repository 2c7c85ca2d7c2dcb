/*
 * Paints the skin frame's plain controls and turns their mouse and key input into calls back to
 * their owners. A PageControl keeps its pages and one selected index; its child TabStrip paints
 * through the owner's paintTabs and turns clicks and arrow keys into select calls. tabRect
 * measures the captions again on every call, so painting and hit-testing always agree on where the
 * tabs are. The Splitter draws an inverted line on its parent while dragging and reports the drop
 * point only on release. The StatusBar collects text changes and repaints them on a short timer.
 */
#include "ui/win32/panels.h"

#include "ui/win32/skin.h"
#include "ui/window_layout.h"

#include <windowsx.h>

#include <algorithm>

namespace pellmora::ui::win32 {

namespace {
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMs = 16; // about the screen's refresh rate
constexpr int kFirstTabLeft = 10;
constexpr int kTabStripHeight = 22;

// Returns a painter for paintClient that fills the whole client rectangle with one colour,
// captured by value.
auto solid(COLORREF color) {
    return [color](HDC dc, const RECT& r) { skin::fillSolid(dc, r, color); };
}
} // namespace

// --- Panel -------------------------------------------------------------------------------

void Panel::create(HWND parent, bool tabIntoChildren) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // WS_EX_CONTROLPARENT lets IsDialogMessageW in the message loop move Tab and the arrow keys
    // into the panel's children.
    Control::create({parent, nullptr, style, tabIntoChildren ? WS_EX_CONTROLPARENT : 0u, {}, 0});
}

LRESULT Panel::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return paintClient(solid(skin::kFrame));
    // Nothing is erased, because WM_PAINT fills the whole client area itself, which avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        if (onResize) onResize(LOWORD(lp), HIWORD(lp));
        return 0;
    }
    return defaultProc(msg, wp, lp);
}

// --- PageControl ---------------------------------------------------------------------------

void PageControl::create(HWND parent) {
    Control::create({parent,
                     nullptr,
                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                     WS_EX_CONTROLPARENT,
                     {},
                     0});
    // Created as a child of this control, with WS_TABSTOP, so the strip takes its own turn in the
    // Tab order.
    m_strip.create(
        {hwnd(), nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, {}, 0});
}

void PageControl::addPage(Panel& page, std::wstring caption) {
    m_pages.push_back({&page, std::move(caption)});
    // m_selected starts at 0, so the first page added is shown and every later one starts hidden
    // and disabled.
    const bool shown = m_pages.size() - 1 == m_selected;
    page.setVisible(shown);
    page.setEnabled(shown);
    layoutPages();
}

void PageControl::setCaption(std::size_t index, std::wstring caption) {
    m_pages.at(index).caption = std::move(caption);
    m_strip.invalidate();
}

void PageControl::setFont(HFONT font) {
    m_font = font;
    m_strip.invalidate();
}

void PageControl::select(std::size_t index) {
    // This check also guards TabStrip's VK_RIGHT, which asks for one past the last page. An empty
    // control never gets past it.
    if (index >= m_pages.size() || index == m_selected) return;
    Panel* old = m_pages[m_selected].panel;
    m_selected = index;
    Panel* shown = m_pages[index].panel;
    // The new page is shown before the old one is hidden, so the page area is never left uncovered
    // between the calls.
    shown->setEnabled(true);
    shown->setVisible(true);
    old->setVisible(false);
    old->setEnabled(false);
    m_strip.invalidate();
}

void PageControl::layoutPages() {
    RECT r;
    GetClientRect(hwnd(), &r);
    // One pixel taller than the tabs, so the strip covers the border row that paintTabs draws
    // under them.
    m_strip.setBounds(0, 0, r.right, kTabStripHeight + 1);
    // All pages get the same bounds. Only their visibility tells them apart.
    const layout::Rect area = layout::pageArea({0, 0, r.right, r.bottom});
    for (const Page& page : m_pages)
        page.panel->setBounds(area.left, area.top, area.width, area.height);
}

// Returns an empty rectangle for an index past the last page.
RECT PageControl::tabRect(std::size_t index) const {
    const WindowDc dc(hwnd());
    const SelectedObject inFont(dc, font());
    int left = kFirstTabLeft;
    RECT result{};
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        SIZE size{};
        const std::wstring& caption = m_pages[i].caption;
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        // Example: a caption 40 pixels wide makes a 62-pixel tab. The first tab spans 10 to 72,
        // and the next starts at 73.
        const int width = size.cx + 22; // 10 pixels of padding and a border each side
        if (i == index) {
            const bool selected = i == m_selected;
            // Only the selected tab reaches row 22, over the border line, so it opens onto its
            // page. The others run from 2 to 22.
            result = {left, selected ? 0 : 2, left + width, kTabStripHeight + (selected ? 1 : 0)};
            break;
        }
        left += width + 1;
    }
    return result;
}

void PageControl::paintTabs(HDC dc, bool focused) {
    RECT r;
    GetClientRect(hwnd(), &r);
    skin::fillSolid(dc, {0, 0, r.right, kTabStripHeight}, skin::kFrame);
    // The pages' border runs under the tabs; the shown tab opens onto its page.
    skin::fillSolid(dc, {0, kTabStripHeight, r.right, kTabStripHeight + 1}, skin::kInk);
    const HFONT font = this->font();
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const RECT tab = tabRect(i);
        skin::drawTab(dc, tab, i == m_selected, m_pages[i].caption, font);
        // Only the selected tab shows the focus, and only while the strip holds it.
        if (focused && i == m_selected) {
            RECT focus{tab.left + 3, tab.top + 3, tab.right - 3, tab.bottom - 3};
            SetTextColor(dc, skin::kInk);
            SetBkColor(dc, skin::kPaper);
            DrawFocusRect(dc, &focus);
        }
    }
}

LRESULT PageControl::TabStrip::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        return paintClient(
            [&](HDC dc, const RECT&) { m_owner.paintTabs(dc, GetFocus() == hwnd()); });
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    // Repaints so that the focus rectangle appears or goes away.
    case WM_KILLFOCUS: invalidate(); return 0;
    // Claims the arrow keys so that IsDialogMessageW passes them here instead of moving the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        // The check against 0 stops the unsigned index from wrapping. The right arrow relies on
        // select's range check.
        if (wp == VK_LEFT && m_owner.m_selected > 0) m_owner.select(m_owner.m_selected - 1);
        if (wp == VK_RIGHT) m_owner.select(m_owner.m_selected + 1);
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Tab positions do not depend on the selection, so a select inside the loop cannot move a
        // later tab under the point.
        for (std::size_t i = 0; i < m_owner.m_pages.size(); ++i) {
            const RECT tab = m_owner.tabRect(i);
            if (PtInRect(&tab, p)) m_owner.select(i);
        }
        return 0;
    }
    }
    return defaultProc(msg, wp, lp);
}

LRESULT PageControl::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        return paintClient([](HDC dc, const RECT& r) {
            skin::fillSolid(dc, r, skin::kFrame);
            // The black frame is drawn only when the client area reaches below the tab strip.
            if (r.right > 0 && r.bottom > kTabStripHeight)
                skin::frame(dc, {0, kTabStripHeight, r.right, r.bottom}, skin::kInk);
        });
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        layoutPages();
        invalidate();
        return 0;
    // The font from setFont, which is null until that is called.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    }
    return defaultProc(msg, wp, lp);
}

// --- Splitter ------------------------------------------------------------------------------

void Splitter::create(HWND parent) {
    Control::create({parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, {}, 0});
}

// The line is as wide and as high as the splitter, starting at the given left edge in the parent's
// coordinates.
void Splitter::drawLine(int left) {
    // The hatched line is inverted onto the parent, so drawing it twice removes it.
    HWND parent = GetParent(hwnd());
    RECT r;
    GetWindowRect(hwnd(), &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const WindowDc dc(parent, nullptr, DCX_PARENTCLIP | DCX_CACHE);
    // Each bitmap row takes one WORD, as monochrome bitmap rows are word-aligned.
    static const WORD kHatch[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    const ScopedBitmap pattern(CreateBitmap(8, 8, 1, 1, kHatch));
    const ScopedBrush brush(CreatePatternBrush(pattern.get()));
    const SelectedObject selected(dc, brush.get());
    // PATINVERT combines the brush with the screen by XOR, which is why a second draw restores the
    // screen.
    PatBlt(dc, left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
}

LRESULT Splitter::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return paintClient(solid(skin::kFrame));
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: SetCursor(LoadCursorW(nullptr, IDC_SIZEWE)); return TRUE;
    case WM_LBUTTONDOWN: {
        // The press offset inside the splitter keeps the grab point under the pointer. Example:
        // press at 3 with the pointer at parent x 150 puts the line at 147.
        m_pressX = GET_X_LPARAM(lp);
        RECT r;
        GetWindowRect(hwnd(), &r);
        MapWindowPoints(nullptr, GetParent(hwnd()), reinterpret_cast<POINT*>(&r), 2);
        // The drag starts with the line at the splitter's current left edge.
        m_lineLeft = r.left;
        m_dragging = true;
        SetCapture(hwnd());
        drawLine(m_lineLeft);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!m_dragging) return 0;
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        MapWindowPoints(hwnd(), GetParent(hwnd()), &p, 1);
        // The old line is erased before the new one is drawn at its clamped position.
        drawLine(m_lineLeft);
        m_lineLeft = std::max(0, static_cast<int>(p.x) - m_pressX);
        drawLine(m_lineLeft);
        return 0;
    }
    case WM_LBUTTONUP:
    // A lost capture ends the drag and erases the line without calling onMoved. The
    // WM_CAPTURECHANGED that ReleaseCapture sends returns early, since m_dragging is already
    // false.
    case WM_CAPTURECHANGED: {
        if (!m_dragging) return 0;
        m_dragging = false;
        drawLine(m_lineLeft);
        if (msg == WM_LBUTTONUP) {
            ReleaseCapture();
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            MapWindowPoints(hwnd(), GetParent(hwnd()), &p, 1);
            // The value comes from the release point, not from m_lineLeft.
            if (onMoved) onMoved(static_cast<int>(p.x) - m_pressX);
        }
        return 0;
    }
    }
    return defaultProc(msg, wp, lp);
}

// --- StatusBar -----------------------------------------------------------------------------

void StatusBar::create(HWND parent) {
    Control::create({parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, {}, 0});
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the call fails, m_font stays empty and WM_GETFONT answers null.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        m_font.reset(CreateFontIndirectW(&metrics.lfStatusFont));
}

void StatusBar::setStatusText(std::wstring text) {
    // Only the first change in a frame starts the timer. Later texts within those 16 ms just
    // replace m_text, and one repaint shows the newest.
    if (text == m_text) return;
    m_text = std::move(text);
    if (m_waiting) return;
    m_waiting = true;
    SetTimer(hwnd(), kFrameTimer, kFrameMs, nullptr);
}

LRESULT StatusBar::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        // Timers with other ids go on to defaultProc.
        if (wp != kFrameTimer) break;
        KillTimer(hwnd(), kFrameTimer);
        m_waiting = false;
        // FALSE skips erasing, since WM_PAINT fills every pixel.
        InvalidateRect(hwnd(), nullptr, FALSE);
        return 0;
    case WM_PAINT:
        return paintClient([&](HDC dc, const RECT& r) {
            skin::fillSolid(dc, r, skin::kFrame);
            skin::fillSolid(dc, {r.left, r.top, r.right, r.top + 1}, skin::kStatusLine);
            const RECT text{r.left + 4, r.top + 1, r.right - 4, r.bottom};
            // DT_PATH_ELLIPSIS shortens a long path in its middle so that its end stays readable.
            skin::drawText(dc, text, m_text, font(), GetSysColor(COLOR_WINDOWTEXT),
                           DT_LEFT | DT_PATH_ELLIPSIS);
        });
    case WM_ERASEBKGND: return 1;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font.get());
    }
    return defaultProc(msg, wp, lp);
}

// --- BorderLine ----------------------------------------------------------------------------

void BorderLine::create(HWND parent) {
    Control::create({parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, {}, 0});
}

LRESULT BorderLine::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return paintClient(solid(skin::kInk));
    case WM_ERASEBKGND: return 1;
    // HTTRANSPARENT passes the pointer's hit test to the window beneath the line.
    case WM_NCHITTEST: return HTTRANSPARENT;
    }
    return defaultProc(msg, wp, lp);
}

} // namespace pellmora::ui::win32
