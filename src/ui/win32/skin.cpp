#include "ui/win32/skin.h"

#include "ui/win32/scoped_gdi.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace pellmora::ui::win32::skin {

namespace {

COLORREF mix(COLORREF a, COLORREF b, double t) {
    auto channel = [t](int x, int y) { return static_cast<BYTE>(x + (y - x) * t + 0.5); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

COLORREF colorAt(std::initializer_list<Stop> stops, double t) {
    const Stop* prev = stops.begin();
    for (const Stop& s : stops) {
        if (t <= s.at) {
            if (s.at <= prev->at) return s.color;
            return mix(prev->color, s.color, (t - prev->at) / (s.at - prev->at));
        }
        prev = &s;
    }
    return std::prev(stops.end())->color;
}

// A solid pen of its own, selected for the scope.
class SelectPen {
public:
    SelectPen(HDC dc, COLORREF color, int width = 1)
        : m_pen(CreatePen(PS_SOLID, width, color)), m_selected(dc, m_pen.get()) {}

private:
    ScopedPen m_pen;
    SelectedObject m_selected;
};

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

void fillSolid(HDC dc, const RECT& r, COLORREF color) {
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void fillGradient(HDC dc, const RECT& r, Direction direction, std::initializer_list<Stop> stops) {
    const bool down = direction == Direction::Down;
    const int length = down ? r.bottom - r.top : r.right - r.left;
    for (int i = 0; i < length; ++i) {
        const double t = length > 1 ? static_cast<double>(i) / (length - 1) : 0.0;
        const RECT strip = down ? RECT{r.left, r.top + i, r.right, r.top + i + 1}
                                : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
        fillSolid(dc, strip, colorAt(stops, t));
    }
}

void frame(HDC dc, const RECT& r, COLORREF color) {
    fillSolid(dc, {r.left, r.top, r.right, r.top + 1}, color);
    fillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fillSolid(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
    fillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

void roundedFrame(HDC dc, const RECT& r, COLORREF color, int radius) {
    SelectPen pen(dc, color);
    const int k = radius - 1;
    line(dc, r.left + radius, r.top, r.right - radius, r.top);
    line(dc, r.left + radius, r.bottom - 1, r.right - radius, r.bottom - 1);
    line(dc, r.left, r.top + radius, r.left, r.bottom - radius);
    line(dc, r.right - 1, r.top + radius, r.right - 1, r.bottom - radius);
    // The corners, one diagonal each.
    line(dc, r.left, r.top + k, r.left + k + 1, r.top - 1);
    line(dc, r.right - 1 - k, r.top, r.right, r.top + k + 1);
    line(dc, r.left, r.bottom - 1 - k, r.left + k + 1, r.bottom);
    line(dc, r.right - 1, r.bottom - 1 - k, r.right - 1 - k - 1, r.bottom);
}

void drawText(HDC dc, const RECT& r, std::wstring_view text, HFONT font, COLORREF color,
              UINT format) {
    const SelectedObject selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT box = r;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
              format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void drawButton(HDC dc, const RECT& r, ButtonState state, bool focused, std::wstring_view text,
                HFONT font) {
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    COLORREF border = kDeepBlue;
    COLORREF color = kNavy;
    switch (state) {
    case ButtonState::Normal:
        fillGradient(dc, inner, Direction::Down,
                     {{0, RGB(0xFF, 0xFF, 0xFF)},
                      {0.45, RGB(0xE4, 0xEC, 0xF9)},
                      {1, RGB(0xB9, 0xCD, 0xEE)}});
        break;
    case ButtonState::Hover:
        border = RGB(0x3A, 0x6E, 0xC2);
        fillGradient(dc, inner, Direction::Down,
                     {{0, RGB(0xFF, 0xFF, 0xFF)},
                      {0.45, RGB(0xEE, 0xF4, 0xFD)},
                      {1, RGB(0xCA, 0xDD, 0xF8)}});
        break;
    case ButtonState::Pressed:
        fillGradient(dc, inner, Direction::Down,
                     {{0, RGB(0xA9, 0xC0, 0xE8)}, {1, RGB(0xE4, 0xEC, 0xF9)}});
        break;
    case ButtonState::Disabled:
        border = RGB(0x9A, 0xA8, 0xC4);
        color = RGB(0x8A, 0x94, 0xA8);
        fillSolid(dc, inner, RGB(0xE4, 0xE8, 0xEF));
        break;
    }
    if (focused && state != ButtonState::Disabled) border = kNavy;
    // The corners outside the rounded edge show the frame's grey.
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top},
                          POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}})
        SetPixelV(dc, p.x, p.y, kFrame);
    roundedFrame(dc, r, border, 2);
    RECT textBox{r.left + 4, r.top, r.right - 4, r.bottom};
    if (state == ButtonState::Pressed) OffsetRect(&textBox, 1, 1);
    drawText(dc, textBox, text, font, color, DT_CENTER);
    if (focused && state != ButtonState::Disabled) {
        // The focus rectangle, 2 pixels inside the edge.
        RECT focus{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
        DrawFocusRect(dc, &focus);
    }
}

void drawTitleBar(HDC dc, const RECT& r) {
    // Light enough at the middle for a caption in the window's text colour, deep enough
    // for the white bold one of the design.
    fillGradient(
        dc, r, Direction::Down,
        {{0, RGB(0xA9, 0xC6, 0xF0)}, {0.5, RGB(0x7C, 0xA4, 0xE2)}, {1, RGB(0x3A, 0x6E, 0xC2)}});
    fillSolid(dc, {r.left, r.top + 1, r.right, r.top + 2}, RGB(0xD4, 0xE2, 0xF7)); // top highlight
    fillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, kDeepBlue);
}

void drawTitleButton(HDC dc, const RECT& r, Glyph glyph, bool hover) {
    const bool red = glyph == Glyph::Close && hover;
    const COLORREF top = red     ? RGB(0xE8, 0x6A, 0x5A)
                         : hover ? RGB(0x7F, 0xA9, 0xEA)
                                 : RGB(0x5A, 0x8A, 0xD6);
    const COLORREF bottom = red     ? RGB(0xB0, 0x2A, 0x1C)
                            : hover ? RGB(0x35, 0x66, 0xC2)
                                    : RGB(0x23, 0x4E, 0xA3);
    fillGradient(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Direction::Down,
                 {{0, top}, {1, bottom}});
    roundedFrame(dc, r, kNavy, 2);
    SelectPen pen(dc, RGB(0xFF, 0xFF, 0xFF), 2);
    const RECT g{r.left + 6, r.top + 6, r.right - 7, r.bottom - 7};
    switch (glyph) {
    case Glyph::Minimize: line(dc, g.left, g.bottom, g.right + 1, g.bottom); break;
    case Glyph::Maximize: {
        const SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, g.left, g.top, g.right + 1, g.bottom + 1);
        break;
    }
    case Glyph::Restore: {
        SelectPen thin(dc, RGB(0xFF, 0xFF, 0xFF), 1);
        const SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, g.left + 3, g.top, g.right + 1, g.bottom - 2);
        Rectangle(dc, g.left, g.top + 3, g.right - 2, g.bottom + 1);
        break;
    }
    case Glyph::Close:
        line(dc, g.left, g.top, g.right + 1, g.bottom + 1);
        line(dc, g.right, g.top, g.left - 1, g.bottom + 1);
        break;
    }
}

void drawTab(HDC dc, const RECT& r, bool selected, std::wstring_view text, HFONT font) {
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom};
    if (selected)
        fillSolid(dc, inner, kFrame);
    else
        fillGradient(dc, inner, Direction::Down,
                     {{0, RGB(0xF4, 0xF7, 0xFC)}, {1, RGB(0xC9, 0xD8, 0xF0)}});
    const COLORREF border = selected ? RGB(0, 0, 0) : kDeepBlue;
    SetPixelV(dc, r.left, r.top, kFrame);
    SetPixelV(dc, r.right - 1, r.top, kFrame);
    fillSolid(dc, {r.left + 2, r.top, r.right - 2, r.top + 1}, border);
    fillSolid(dc, {r.left, r.top + 2, r.left + 1, r.bottom}, border);
    fillSolid(dc, {r.right - 1, r.top + 2, r.right, r.bottom}, border);
    SetPixelV(dc, r.left + 1, r.top + 1, border);
    SetPixelV(dc, r.right - 2, r.top + 1, border);
    drawText(dc, inner, text, font, GetSysColor(COLOR_WINDOWTEXT), DT_CENTER);
}

void drawScrollArrow(HDC dc, const RECT& r, Arrow arrow, bool enabled) {
    fillGradient(dc, r, Direction::Right, {{0, RGB(0xE4, 0xEC, 0xF9)}, {1, RGB(0xB9, 0xCD, 0xEE)}});
    frame(dc, r, kDeepBlue);
    const COLORREF glyph = enabled ? kDeepBlue : RGB(0x9A, 0xA8, 0xC4);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // A small solid triangle, 7 pixels wide.
    for (int i = 0; i < 4; ++i) {
        const int y = arrow == Arrow::Up ? cy - 2 + i : cy + 1 - i;
        fillSolid(dc, {cx - i, y, cx + i + 1, y + 1}, glyph);
    }
}

void drawScrollThumb(HDC dc, const RECT& r) {
    fillGradient(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Direction::Right,
                 {{0, RGB(0x7F, 0xA9, 0xEA)}, {1, RGB(0x2A, 0x5B, 0xB0)}});
    roundedFrame(dc, r, kDeepBlue, 2);
}

void drawCheckBox(HDC dc, const RECT& r, bool checked, bool enabled) {
    fillSolid(dc, r, enabled ? RGB(0xFF, 0xFF, 0xFF) : kFrame);
    frame(dc, r, enabled ? kDeepBlue : RGB(0x9A, 0xA8, 0xC4));
    if (!checked) return;
    SelectPen pen(dc, enabled ? kNavy : RGB(0x8A, 0x94, 0xA8), 2);
    const int x = r.left + 3, y = r.top + (r.bottom - r.top) / 2;
    line(dc, x, y, x + 2, y + 3);
    line(dc, x + 2, y + 3, r.right - 3, r.top + 3);
}

} // namespace pellmora::ui::win32::skin
