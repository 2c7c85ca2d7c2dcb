#pragma once
// The DeepBlue skin, drawn by the program in the palette's colours (ui/skin_palette.h): the
// pictures of the skinned controls (buttons, tabs, the title bar and its buttons, the scroll
// bar, check boxes).
#include "platform/win32/win_api.h"
#include "ui/skin_palette.h"

#include <string_view>

namespace pellmora::ui::win32::skin {

namespace palette = pellmora::ui::palette;

// A palette colour as GDI takes it; GDI doesn't blend, so its alpha is not used.
constexpr COLORREF color(palette::Colour c) { return RGB(c.red, c.green, c.blue); }

inline constexpr COLORREF kFrame = color(palette::kFrame);
inline constexpr COLORREF kScrollTrack = color(palette::kScrollTrack);
inline constexpr COLORREF kDeepBlue = color(palette::kDeepBlue);
inline constexpr COLORREF kNavy = color(palette::kNavy);
inline constexpr COLORREF kStatusLine = color(palette::kStatusLine);
inline constexpr COLORREF kInk = color(palette::kInk);
inline constexpr COLORREF kPaper = color(palette::kPaper);

// Down or right; a diagonal gradient of the table is the style sheet's only.
void fillGradient(HDC dc, const RECT& r, const palette::Gradient& gradient);
void fillSolid(HDC dc, const RECT& r, COLORREF color);
void frame(HDC dc, const RECT& r, COLORREF color);
// A 1-pixel outline with corners cut by `radius` pixels, the look of a rounded edge.
void roundedFrame(HDC dc, const RECT& r, COLORREF color, int radius);

enum class ButtonState { Normal, Hover, Pressed, Disabled };
void drawButton(HDC dc, const RECT& r, ButtonState state, bool focused, std::wstring_view text,
                HFONT font);

enum class Glyph { Minimize, Maximize, Restore, Close };
void drawTitleBar(HDC dc, const RECT& r);
void drawTitleButton(HDC dc, const RECT& r, Glyph glyph, bool hover);

void drawTab(HDC dc, const RECT& r, bool selected, std::wstring_view text, HFONT font);

enum class Arrow { Up, Down };
void drawScrollArrow(HDC dc, const RECT& r, Arrow arrow, bool enabled);
void drawScrollThumb(HDC dc, const RECT& r);

void drawCheckBox(HDC dc, const RECT& r, bool checked, bool enabled);

// Text in one line, vertically centred, in the colour and font given.
void drawText(HDC dc, const RECT& r, std::wstring_view text, HFONT font, COLORREF color,
              UINT format = DT_LEFT);

} // namespace pellmora::ui::win32::skin
