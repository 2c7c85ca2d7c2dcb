#pragma once
// The DeepBlue skin, drawn by the program: its colours and the pictures of the skinned
// controls (buttons, tabs, the title bar and its buttons, the scroll bar, check boxes).
#include "platform/win32/win_api.h"

#include <initializer_list>
#include <string_view>

namespace pellmora::ui::win32::skin {

inline constexpr COLORREF kFrame = RGB(0xE8, 0xE8, 0xE8);       // frame, pages, panels
inline constexpr COLORREF kScrollTrack = RGB(0xF5, 0xF5, 0xF5); // the skinned scroll bar
inline constexpr COLORREF kDeepBlue = RGB(0x1C, 0x3F, 0x8C);    // borders of skinned parts
inline constexpr COLORREF kNavy = RGB(0x0E, 0x24, 0x55);        // button text, title buttons
inline constexpr COLORREF kStatusLine = RGB(0xB8, 0xB8, 0xB8);  // the status bar's top edge

struct Stop {
    double at; // 0 to 1 along the gradient
    COLORREF color;
};
enum class Direction { Down, Right };
void fillGradient(HDC dc, const RECT& r, Direction direction, std::initializer_list<Stop> stops);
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
