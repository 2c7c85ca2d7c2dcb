/*
 * A skinned vertical scroll bar that draws itself through the skin functions and turns mouse
 * presses and drags into requested positions. setRange stores a normalised maximum, page and
 * position; partRect derives the arrow, track and thumb rectangles from the client size and those
 * values; partAt hit-tests them, and painting and every mouse handler share those rectangles. A
 * press on an arrow or the track steps once, then repeats on a timer while held; a press on the
 * thumb starts a drag. Requested positions leave only through onScroll: m_position changes only
 * when the owner calls setRange back.
 */
#include "ui/win32/scroll_bar.h"

#include "ui/win32/skin.h"

#include <windowsx.h>

#include <algorithm>

namespace pellmora::ui::win32 {

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelayMs = 350;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 16;
} // namespace

void ScrollBar::create(HWND parent) {
    Control::create({parent, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, {}, 0});
}

// Clamping maximum first keeps std::clamp's bounds ordered; e.g. setRange(-5, 0, 9) stores maximum
// 0, page 1, position 0.
void ScrollBar::setRange(int maximum, int page, int position) {
    maximum = std::max(0, maximum);
    position = std::clamp(position, 0, maximum);
    page = std::max(1, page);
    // An unchanged range skips the repaint.
    if (maximum == m_maximum && page == m_page && position == m_position) return;
    m_maximum = maximum;
    m_page = page;
    m_position = position;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

RECT ScrollBar::partRect(Part part) const {
    RECT r;
    GetClientRect(hwnd(), &r);
    // Square arrows, each at most half the height so the two never overlap; e.g. a 17×200 client
    // gives arrow 17 and a track from 17 to 183, 166 long.
    const int arrow = std::min<int>(r.right, r.bottom / 2);
    const RECT track{0, arrow, r.right, r.bottom - arrow};
    const int trackLength = std::max(0, static_cast<int>(track.bottom - track.top));
    const int total = m_maximum + m_page;
    // The thumb shows page/total of the track, at least kMinThumb and at most the whole track:
    // maximum 98, page 2 gives 166*2/100 = 3, raised to 16, leaving 150 of travel.
    const int thumbLength = std::min(
        trackLength, std::max(kMinThumb, total > 0 ? trackLength * m_page / total : trackLength));
    const int travel = trackLength - thumbLength;
    const int thumbTop =
        track.top + (m_maximum > 0
                         ? static_cast<int>(static_cast<long long>(travel) * m_position / m_maximum)
                         : 0);
    switch (part) {
    case Part::Up: return {0, 0, r.right, arrow};
    case Part::Down: return {0, r.bottom - arrow, r.right, r.bottom};
    case Part::Thumb: return {0, thumbTop, r.right, thumbTop + thumbLength};
    case Part::TrackAbove: return {0, track.top, r.right, thumbTop};
    case Part::TrackBelow: return {0, thumbTop + thumbLength, r.right, track.bottom};
    case Part::None: break;
    }
    return {};
}

ScrollBar::Part ScrollBar::partAt(POINT p) const {
    for (Part part : {Part::Up, Part::Down, Part::Thumb, Part::TrackAbove, Part::TrackBelow}) {
        const RECT r = partRect(part);
        if (PtInRect(&r, p)) return part;
    }
    return Part::None;
}

// The step is from the stored position, so repeats advance only as fast as the owner feeds
// positions back through setRange; the thumb and None report nothing.
void ScrollBar::step(Part part) {
    int to = m_position;
    switch (part) {
    case Part::Up: to -= kLineStep; break;
    case Part::Down: to += kLineStep; break;
    case Part::TrackAbove: to -= kTrackStep; break;
    case Part::TrackBelow: to += kTrackStep; break;
    default: return;
    }
    to = std::clamp(to, 0, m_maximum);
    if (to != m_position && onScroll) onScroll(to);
}

void ScrollBar::paint(HDC dc) {
    RECT r;
    GetClientRect(hwnd(), &r);
    skin::fillSolid(dc, r, skin::kScrollTrack);
    // With nothing to scroll the arrows look disabled and no thumb is drawn.
    const bool enabled = IsWindowEnabled(hwnd()) && m_maximum > 0;
    skin::drawScrollArrow(dc, partRect(Part::Up), skin::Arrow::Up, enabled);
    skin::drawScrollArrow(dc, partRect(Part::Down), skin::Arrow::Down, enabled);
    if (enabled) skin::drawScrollThumb(dc, partRect(Part::Thumb));
}

LRESULT ScrollBar::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: return paintClient([&](HDC dc, const RECT&) { paint(dc); });
    // The paint fills the whole client, so no erase is needed.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Nothing to scroll: the press is ignored and no capture is taken.
        if (m_maximum <= 0) return 0;
        const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        m_pressed = partAt(p);
        // Capture keeps moves and the button-up coming even when the pointer leaves the bar.
        SetCapture(hwnd());
        if (m_pressed == Part::Thumb) {
            // Keeps the point grabbed under the pointer while the thumb moves.
            m_grabOffset = p.y - partRect(Part::Thumb).top;
        } else {
            step(m_pressed);
            // The first repeat waits kRepeatDelayMs; each WM_TIMER then resets the same timer to
            // kRepeatMs.
            SetTimer(hwnd(), kRepeatTimer, kRepeatDelayMs, nullptr);
        }
        return 0;
    }
    case WM_TIMER: {
        if (wp != kRepeatTimer) break;
        SetTimer(hwnd(), kRepeatTimer, kRepeatMs, nullptr);
        POINT p;
        // The timer message carries no pointer position, so it is read here.
        GetCursorPos(&p);
        ScreenToClient(hwnd(), &p);
        // The track repeats only while the pointer stays on the side it was pressed.
        if (partAt(p) == m_pressed) step(m_pressed);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (m_pressed != Part::Thumb) return 0;
        const RECT up = partRect(Part::Up), down = partRect(Part::Down),
                   thumb = partRect(Part::Thumb);
        const int travel = (down.top - up.bottom) - (thumb.bottom - thumb.top);
        if (travel <= 0) return 0;
        // The thumb top within the track: pointer 97, grab offset 5, track top 17 give 75, and
        // 75*98/150 = 49.
        const int top = GET_Y_LPARAM(lp) - m_grabOffset - up.bottom;
        const int to = std::clamp(
            static_cast<int>(static_cast<long long>(top) * m_maximum / travel), 0, m_maximum);
        if (to != m_position && onScroll) onScroll(to);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        KillTimer(hwnd(), kRepeatTimer);
        m_pressed = Part::None;
        // On WM_CAPTURECHANGED the capture is already gone; ReleaseCapture sends that message
        // again, which only repeats this reset.
        if (msg == WM_LBUTTONUP) ReleaseCapture();
        return 0;
    }
    return defaultProc(msg, wp, lp);
}

} // namespace pellmora::ui::win32
