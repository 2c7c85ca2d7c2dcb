/*
 * Draws the skinned controls with GDI from a few primitives. fillSolid paints a rectangle with the
 * background colour, fillGradient paints it one pixel strip at a time in colours interpolated from
 * a palette gradient's stops, and frame, roundedFrame and drawText outline and label; the draw
 * functions for buttons, the title bar and its buttons, tabs, scroll parts and check boxes compose
 * these. Pens, fonts and brushes are held by scope objects for the length of a call. The device
 * context's background colour, background mode and text colour stay as the last primitive set
 * them.
 */
#include "ui/win32/skin.h"

#include "ui/win32/scoped_gdi.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace pellmora::ui::win32::skin {

namespace {

// Linear per channel, rounded by adding 0.5 before truncating: from 0 to 255 at t = 0.5 gives 128.
COLORREF mix(COLORREF a, COLORREF b, double t) {
    auto channel = [t](int x, int y) { return static_cast<BYTE>(x + (y - x) * t + 0.5); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// Mixes between the first stop at or after t and the one before it; before the first stop prev is
// that stop itself, so its colour is returned unmixed, and past the last stop the last colour
// holds. Two stops at the same place give a hard edge. Stops at 0 and 1 with t = 0.25 mix a
// quarter of the way.
COLORREF colorAt(std::span<const palette::Stop> stops, double t) {
    const palette::Stop* prev = stops.data();
    for (const palette::Stop& s : stops) {
        if (t <= s.at) {
            if (s.at <= prev->at) return color(s.colour);
            return mix(color(prev->colour), color(s.colour), (t - prev->at) / (s.at - prev->at));
        }
        prev = &s;
    }
    return color(stops.back().colour);
}

// A solid pen of its own, selected for the scope.
class SelectPen {
public:
    SelectPen(HDC dc, COLORREF color, int width = 1)
        : m_pen(CreatePen(PS_SOLID, width, color)), m_selected(dc, m_pen.get()) {}

private:
    // Declared before m_selected, so the pen exists before it is selected and is destroyed after
    // m_selected.
    ScopedPen m_pen;
    SelectedObject m_selected;
};

// LineTo leaves out the end point, which is why callers often extend the end by one pixel.
void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

// An opaque ExtTextOutW with no text fills the rectangle with the background colour, and leaves
// that colour set.
void fillSolid(HDC dc, const RECT& r, COLORREF color) {
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void fillGradient(HDC dc, const RECT& r, const palette::Gradient& gradient) {
    const bool down = gradient.axis == palette::Axis::Down;
    const int length = down ? r.bottom - r.top : r.right - r.left;
    for (int i = 0; i < length; ++i) {
        // Strips run from t = 0 to t = 1 inclusive, so both ends get their exact colours: a length
        // of 5 gives 0, 0.25, 0.5, 0.75, 1. An empty or inverted rectangle draws nothing.
        const double t = length > 1 ? static_cast<double>(i) / (length - 1) : 0.0;
        const RECT strip = down ? RECT{r.left, r.top + i, r.right, r.top + i + 1}
                                : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
        fillSolid(dc, strip, colorAt(gradient.stops(), t));
    }
}

void frame(HDC dc, const RECT& r, COLORREF color) {
    fillSolid(dc, {r.left, r.top, r.right, r.top + 1}, color);
    fillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    fillSolid(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
    fillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

// The straight edges stop `radius` short of each corner and a diagonal joins them; with radius 2
// the top-left diagonal runs from (left, top+1) to (left+2, top-1), painting (left, top+1) and
// (left+1, top), so the corner pixel itself stays unpainted.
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
    // Transparent mode lets the fill behind the text show; the copy exists because DrawTextW takes
    // a writable rectangle.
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
    case ButtonState::Normal: fillGradient(dc, inner, palette::kButtonFace); break;
    case ButtonState::Hover:
        border = skin::color(palette::kHoverBorder);
        fillGradient(dc, inner, palette::kButtonHoverFace);
        break;
    case ButtonState::Pressed: fillGradient(dc, inner, palette::kButtonPressedFace); break;
    case ButtonState::Disabled:
        border = skin::color(palette::kDisabledBorder);
        color = skin::color(palette::kDisabledText);
        fillSolid(dc, inner, skin::color(palette::kDisabledFace));
        break;
    }
    // Focus turns the border navy, except on a disabled button.
    if (focused && state != ButtonState::Disabled) border = kNavy;
    // The corners outside the rounded edge show the frame's grey.
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top},
                          POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}})
        SetPixelV(dc, p.x, p.y, kFrame);
    roundedFrame(dc, r, border, 2);
    RECT textBox{r.left + 4, r.top, r.right - 4, r.bottom};
    // Pressed text moves one pixel down and right.
    if (state == ButtonState::Pressed) OffsetRect(&textBox, 1, 1);
    drawText(dc, textBox, text, font, color, DT_CENTER);
    if (focused && state != ButtonState::Disabled) {
        // The focus rectangle, 2 pixels inside the edge.
        RECT focus{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        // Fixed colours, so the dotted outline does not depend on the text colour drawText just
        // left in the context.
        SetTextColor(dc, kInk);
        SetBkColor(dc, kPaper);
        DrawFocusRect(dc, &focus);
    }
}

void drawTitleBar(HDC dc, const RECT& r) {
    fillGradient(dc, r, palette::kTitleBar);
    // A 1-pixel highlight on the second row, under the gradient's top row.
    fillSolid(dc, {r.left, r.top + 1, r.right, r.top + 2}, color(palette::kTitleHighlightOpaque));
    fillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, kDeepBlue);
}

void drawTitleButton(HDC dc, const RECT& r, Glyph glyph, bool hover) {
    const bool red = glyph == Glyph::Close && hover;
    const palette::Gradient& face = red     ? palette::kCloseButtonHover
                                    : hover ? palette::kTitleButtonHover
                                            : palette::kTitleButton;
    fillGradient(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face);
    roundedFrame(dc, r, kNavy, 2);
    SelectPen pen(dc, color(palette::kTitleGlyph), 2);
    // The glyph box sits 6 pixels in at the left and top and 7 at the right and bottom; lines and
    // Rectangle leave out their far edge, hence the +1 on the ends.
    const RECT g{r.left + 6, r.top + 6, r.right - 7, r.bottom - 7};
    switch (glyph) {
    case Glyph::Minimize: line(dc, g.left, g.bottom, g.right + 1, g.bottom); break;
    case Glyph::Maximize: {
        // A hollow brush makes Rectangle draw only the outline.
        const SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, g.left, g.top, g.right + 1, g.bottom + 1);
        break;
    }
    case Glyph::Restore: {
        // Two 1-pixel outlines, offset 3 pixels, in place of the 2-pixel pen while this one is
        // selected.
        SelectPen thin(dc, color(palette::kTitleGlyph), 1);
        const SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, g.left + 3, g.top, g.right + 1, g.bottom - 2);
        Rectangle(dc, g.left, g.top + 3, g.right - 2, g.bottom + 1);
        break;
    }
    case Glyph::Close:
        line(dc, g.left, g.top, g.right + 1, g.bottom + 1);
        // Drawn right to left, so ending at g.left - 1 still paints g.left.
        line(dc, g.right, g.top, g.left - 1, g.bottom + 1);
        break;
    }
}

void drawTab(HDC dc, const RECT& r, bool selected, std::wstring_view text, HFONT font) {
    const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom};
    // The selected tab takes the frame's grey and has no bottom edge, so it opens into the page
    // below; the others take the tab gradient.
    if (selected)
        fillSolid(dc, inner, kFrame);
    else
        fillGradient(dc, inner, palette::kTabFace);
    const COLORREF border = selected ? kInk : kDeepBlue;
    // The top corners are cut: the corner pixels get the frame colour, the top edge and sides
    // start 2 pixels in, and a single pixel at each inner corner joins them.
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
    fillGradient(dc, r, palette::kScrollArrow);
    frame(dc, r, kDeepBlue);
    const COLORREF glyph = enabled ? kDeepBlue : color(palette::kDisabledBorder);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // A small solid triangle, 7 pixels wide.
    for (int i = 0; i < 4; ++i) {
        // Rows widening by 2 from a 1-pixel tip: the up arrow has its tip at cy-2 and its 7-pixel
        // base at cy+1, the down arrow the reverse.
        const int y = arrow == Arrow::Up ? cy - 2 + i : cy + 1 - i;
        fillSolid(dc, {cx - i, y, cx + i + 1, y + 1}, glyph);
    }
}

void drawScrollThumb(HDC dc, const RECT& r) {
    fillGradient(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, palette::kScrollThumb);
    roundedFrame(dc, r, kDeepBlue, 2);
}

void drawCheckBox(HDC dc, const RECT& r, bool checked, bool enabled) {
    // A disabled box takes the frame's grey in place of paper.
    fillSolid(dc, r, enabled ? kPaper : kFrame);
    frame(dc, r, enabled ? kDeepBlue : color(palette::kDisabledBorder));
    if (!checked) return;
    SelectPen pen(dc, enabled ? kNavy : color(palette::kDisabledText), 2);
    const int x = r.left + 3, y = r.top + (r.bottom - r.top) / 2;
    // The tick goes 2 pixels right and 3 down from the left middle, then up to 3 pixels inside the
    // top-right corner.
    line(dc, x, y, x + 2, y + 3);
    line(dc, x + 2, y + 3, r.right - 3, r.top + 3);
}

} // namespace pellmora::ui::win32::skin
