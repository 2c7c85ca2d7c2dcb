// The Win32 window's skinned parts, painted into a bitmap and read back pixel by pixel: each
// wears the palette's colour at the places where the design puts one.
#include "ui/win32/skin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace pellmora::ui::win32 {
namespace {

namespace palette = ui::palette;

constexpr int kWidth = 40;
constexpr int kHeight = 24;

// A 32-bit bitmap selected into a memory DC: painting needs no window and no display.
class Canvas {
public:
    Canvas() : m_dc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

std::string hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// The table's colour as GDI reads it back, converted here rather than by the code under test.
COLORREF tableColour(palette::Colour c) { return RGB(c.red, c.green, c.blue); }

palette::Colour first(const palette::Gradient& g) { return g.stops().front().colour; }
palette::Colour last(const palette::Gradient& g) { return g.stops().back().colour; }

TEST(Win32Skin, PartsWearThePalettesColours) {
    const RECT r{0, 0, kWidth, kHeight};
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    using Paint = std::function<void(HDC)>;
    const auto button = [&](skin::ButtonState state, bool focused) {
        return Paint([=](HDC dc) { skin::drawButton(dc, r, state, focused, L"", font); });
    };
    const auto titleButton = [&](skin::Glyph glyph, bool hover) {
        return Paint([=](HDC dc) { skin::drawTitleButton(dc, r, glyph, hover); });
    };
    const struct {
        const char* part;
        Paint paint;
        POINT at;
        palette::Colour colour;
    } cases[] = {
        {"title bar's top",
         [&](HDC dc) { skin::drawTitleBar(dc, r); },
         {20, 0},
         first(palette::kTitleBar)},
        {"title bar's highlight",
         [&](HDC dc) { skin::drawTitleBar(dc, r); },
         {20, 1},
         palette::kTitleHighlightOpaque},
        {"title bar's lower edge",
         [&](HDC dc) { skin::drawTitleBar(dc, r); },
         {20, kHeight - 1},
         palette::kDeepBlue},
        {"title button's outline",
         titleButton(skin::Glyph::Minimize, false),
         {20, 0},
         palette::kNavy},
        {"title button's face",
         titleButton(skin::Glyph::Minimize, false),
         {20, 1},
         first(palette::kTitleButton)},
        {"hovered title button's face",
         titleButton(skin::Glyph::Maximize, true),
         {20, kHeight - 2},
         last(palette::kTitleButtonHover)},
        {"hovered close button's face",
         titleButton(skin::Glyph::Close, true),
         {20, 1},
         first(palette::kCloseButtonHover)},
        {"button's border", button(skin::ButtonState::Normal, false), {20, 0}, palette::kDeepBlue},
        {"button's face, top",
         button(skin::ButtonState::Normal, false),
         {20, 1},
         first(palette::kButtonFace)},
        {"button's face, bottom",
         button(skin::ButtonState::Normal, false),
         {20, kHeight - 2},
         last(palette::kButtonFace)},
        {"button's corner", button(skin::ButtonState::Normal, false), {0, 0}, palette::kFrame},
        {"focused button's border",
         button(skin::ButtonState::Normal, true),
         {20, 0},
         palette::kNavy},
        {"hovered button's border",
         button(skin::ButtonState::Hover, false),
         {20, 0},
         palette::kHoverBorder},
        {"hovered button's face",
         button(skin::ButtonState::Hover, false),
         {20, kHeight - 2},
         last(palette::kButtonHoverFace)},
        {"pressed button's face",
         button(skin::ButtonState::Pressed, false),
         {20, 1},
         first(palette::kButtonPressedFace)},
        {"disabled button's border",
         button(skin::ButtonState::Disabled, false),
         {20, 0},
         palette::kDisabledBorder},
        {"disabled button's face",
         button(skin::ButtonState::Disabled, false),
         {20, 12},
         palette::kDisabledFace},
        {"tab's face",
         [&](HDC dc) { skin::drawTab(dc, r, false, L"", font); },
         {20, 1},
         first(palette::kTabFace)},
        {"chosen tab's face",
         [&](HDC dc) { skin::drawTab(dc, r, true, L"", font); },
         {20, 12},
         palette::kFrame},
        {"chosen tab's edge",
         [&](HDC dc) { skin::drawTab(dc, r, true, L"", font); },
         {20, 0},
         palette::kInk},
        {"scroll arrow's frame",
         [&](HDC dc) { skin::drawScrollArrow(dc, r, skin::Arrow::Up, true); },
         {0, 12},
         palette::kDeepBlue},
        {"scroll arrow's glyph",
         [&](HDC dc) { skin::drawScrollArrow(dc, r, skin::Arrow::Up, true); },
         {kWidth / 2, kHeight / 2 - 2},
         palette::kDeepBlue},
        {"disabled scroll arrow's glyph",
         [&](HDC dc) { skin::drawScrollArrow(dc, r, skin::Arrow::Up, false); },
         {kWidth / 2, kHeight / 2 + 1},
         palette::kDisabledBorder},
        {"scroll thumb's face",
         [&](HDC dc) { skin::drawScrollThumb(dc, r); },
         {1, 12},
         first(palette::kScrollThumb)},
        {"check box's ground",
         [&](HDC dc) { skin::drawCheckBox(dc, r, false, true); },
         {20, 12},
         palette::kPaper},
        {"check box's edge",
         [&](HDC dc) { skin::drawCheckBox(dc, r, false, true); },
         {0, 12},
         palette::kDeepBlue},
        {"disabled check box's ground",
         [&](HDC dc) { skin::drawCheckBox(dc, r, false, false); },
         {20, 12},
         palette::kFrame},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        c.paint(canvas.dc());
        EXPECT_EQ(hex(GetPixel(canvas.dc(), c.at.x, c.at.y)), hex(tableColour(c.colour)))
            << c.part << " at (" << c.at.x << ", " << c.at.y << ")";
    }
}

} // namespace
} // namespace pellmora::ui::win32
