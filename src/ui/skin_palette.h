#pragma once
// The DeepBlue skin's colours, without a toolkit: the one table both windows paint from.
// The Qt window's style sheet and scroll-bar arrows are filled in from it at build time
// (skin_template.h); the Win32 window converts its entries where it paints. A change of
// look is one edit here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace pellmora::ui::palette {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0xFF;
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// A colour written as the web writes it: rgb(0x1C3F8C) is #1C3F8C.
constexpr Colour rgb(std::uint32_t hex, std::uint8_t alpha = 0xFF) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), alpha};
}

struct Stop {
    double at = 0; // 0 to 1 along the gradient
    Colour colour;
};

// A linear gradient across a whole part: from its top down, from its left edge right, or
// from its top-left corner to the bottom-right one (the style sheet's only).
struct Gradient {
    enum class Axis { Down, Right, Diagonal };
    static constexpr std::size_t kMaxStops = 3;

    constexpr Gradient(Axis axis_, std::initializer_list<Stop> stops_) : axis(axis_) {
        for (const Stop& s : stops_) m_stops[m_count++] = s;
    }
    constexpr std::span<const Stop> stops() const { return {m_stops.data(), m_count}; }

    Axis axis;

private:
    std::array<Stop, kMaxStops> m_stops{};
    std::size_t m_count = 0;
};

using Axis = Gradient::Axis;

// Plain colours.
inline constexpr Colour kFrame = rgb(0xE8E8E8);       // frame, pages, panels, the chosen tab
inline constexpr Colour kScrollTrack = rgb(0xF5F5F5); // the skinned scroll bar's track
inline constexpr Colour kDeepBlue = rgb(0x1C3F8C);    // borders of skinned parts
inline constexpr Colour kNavy = rgb(0x0E2455);        // button text, title buttons' outline
inline constexpr Colour kHoverBorder = rgb(0x3A6EC2); // a button's border under the mouse
inline constexpr Colour kStatusLine = rgb(0xB8B8B8);  // the status bar's top edge
inline constexpr Colour kDisabledText = rgb(0x8A94A8);
inline constexpr Colour kDisabledBorder = rgb(0x9AA8C4); // also a disabled arrow
inline constexpr Colour kDisabledFace = rgb(0xE4E8EF);
inline constexpr Colour kInk = rgb(0x000000);        // edges of lists and pages, the focus mark
inline constexpr Colour kPaper = rgb(0xFFFFFF);      // ground of lists, edits and check boxes
inline constexpr Colour kCaption = rgb(0xFFFFFF);    // the design's bold caption
inline constexpr Colour kTitleGlyph = rgb(0xFFFFFF); // the title buttons' glyphs
// A light line along the title bar's top: see-through where the painter blends, and the
// Win32 window's opaque counterpart where it doesn't.
inline constexpr Colour kTitleHighlight = rgb(0xFFFFFF, 120);
inline constexpr Colour kTitleHighlightOpaque = rgb(0xD4E2F7);
inline constexpr Colour kPlaceholderText = rgb(0x808080); // the product pane without a page
inline constexpr Colour kFolderEdge = rgb(0x9C7A1E);      // the folder list's folder pictures
inline constexpr Colour kFolderOpen = rgb(0xFFE89C);
inline constexpr Colour kFolderClosed = rgb(0xF5D36B);

// Gradients.
inline constexpr Gradient kButtonFace{
    Axis::Down, {{0, rgb(0xFFFFFF)}, {0.45, rgb(0xE4ECF9)}, {1, rgb(0xB9CDEE)}}};
inline constexpr Gradient kButtonHoverFace{
    Axis::Down, {{0, rgb(0xFFFFFF)}, {0.45, rgb(0xEEF4FD)}, {1, rgb(0xCADDF8)}}};
inline constexpr Gradient kButtonPressedFace{Axis::Down, {{0, rgb(0xA9C0E8)}, {1, rgb(0xE4ECF9)}}};
inline constexpr Gradient kTabFace{Axis::Down, {{0, rgb(0xF4F7FC)}, {1, rgb(0xC9D8F0)}}};
inline constexpr Gradient kScrollThumb{Axis::Right, {{0, rgb(0x7FA9EA)}, {1, rgb(0x2A5BB0)}}};
inline constexpr Gradient kScrollArrow{Axis::Right, {{0, rgb(0xE4ECF9)}, {1, rgb(0xB9CDEE)}}};
// Light enough at the middle for a caption in the window's text colour, deep enough for
// the white bold one of the design.
inline constexpr Gradient kTitleBar{Axis::Down,
                                    {{0, rgb(0xA9C6F0)}, {0.5, rgb(0x7CA4E2)}, {1, rgb(0x3A6EC2)}}};
inline constexpr Gradient kTitleButton{Axis::Down, {{0, rgb(0x5A8AD6)}, {1, rgb(0x234EA3)}}};
inline constexpr Gradient kTitleButtonHover{Axis::Down, {{0, rgb(0x7FA9EA)}, {1, rgb(0x3566C2)}}};
inline constexpr Gradient kCloseButtonHover{Axis::Down, {{0, rgb(0xE86A5A)}, {1, rgb(0xB02A1C)}}};
// The line that follows the pointer while the splitter is dragged.
inline constexpr Gradient kSplitterDrag{
    Axis::Diagonal, {{0, rgb(0x555555)}, {0.5, rgb(0xAAAAAA)}, {1, rgb(0x555555)}}};

// The names a skin template writes as @name@ (skin_template.h).
struct NamedColour {
    std::string_view name;
    Colour colour;
};
struct NamedGradient {
    std::string_view name;
    Gradient gradient;
};
inline constexpr NamedColour kNamedColours[] = {
    {"frame", kFrame},
    {"scrollTrack", kScrollTrack},
    {"deepBlue", kDeepBlue},
    {"navy", kNavy},
    {"hoverBorder", kHoverBorder},
    {"statusLine", kStatusLine},
    {"disabledText", kDisabledText},
    {"disabledBorder", kDisabledBorder},
    {"disabledFace", kDisabledFace},
    {"ink", kInk},
    {"paper", kPaper},
};
inline constexpr NamedGradient kNamedGradients[] = {
    {"buttonFace", kButtonFace},
    {"buttonHoverFace", kButtonHoverFace},
    {"buttonPressedFace", kButtonPressedFace},
    {"tabFace", kTabFace},
    {"scrollThumb", kScrollThumb},
    {"scrollArrow", kScrollArrow},
};

// A template's name picks one entry: none is in the lists twice.
consteval bool namesAreUnique() {
    std::array<std::string_view, std::size(kNamedColours) + std::size(kNamedGradients)> names{};
    std::size_t n = 0;
    for (const NamedColour& c : kNamedColours) names[n++] = c.name;
    for (const NamedGradient& g : kNamedGradients) names[n++] = g.name;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (names[i] == names[j]) return false;
    return true;
}
static_assert(namesAreUnique(), "a name is in the palette's lists twice");

} // namespace pellmora::ui::palette
