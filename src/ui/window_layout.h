#pragma once
// Where the main window's controls go, without a toolkit: the designed rectangles and the
// alignment that places the regions of the skin frame at any size, with the splitter's
// snap. Both windows place their controls from here. Coordinates are pixels relative to
// the skin frame's top-left corner unless a rectangle says otherwise.
#include <array>

namespace pellmora::ui::layout {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The window where designed (not centred), its client size and its smallest size.
inline constexpr Rect kWindow{234, 117, 746, 529};
inline constexpr Size kMinimumSize{125, 50};

// Heights of the regions that keep theirs, and the page control's designed width.
inline constexpr int kTitleHeight = 29;
inline constexpr int kCommandBarHeight = 52;
inline constexpr int kProductPaneHeight = 70;
inline constexpr int kStatusBarHeight = 19;
inline constexpr int kPageControlWidth = 281;
inline constexpr int kSplitterWidth = 3;
// Neither side of the splitter gets less; the page control snaps shut at this or less.
inline constexpr int kSplitterMinimum = 30;

// The regions of the skin frame for a frame of `frame` size whose page control is
// `pageWidth` wide: top ones stack down, bottom ones up from the foot (never above what
// the top ones hold), the page control and splitter from the left, the list takes the rest.
struct Regions {
    Rect titleBar;
    Rect commandBar;  // suiImagePanel1
    Rect pageControl; // suiPageControl1
    Rect splitter;    // Splitter1
    Rect foundList;   // suiCheckListBox1
    Rect productPane; // suiImagePanel2
    Rect statusBar;   // StatusBar1
};
Regions frameRegions(Size frame, int pageWidth = kPageControlWidth);

// The page control's width after a drag of the splitter that asks for `requested`: never
// so wide that the list gets less than the minimum, and shut when at the minimum or less.
int splitterSnap(int requested, int frameWidth);

// The found-files list's scroll bar: on the list's right edge, inside its 1-pixel border.
Rect listScrollBar(const Rect& list);

// A page inside the page control: under the tab strip, 3 pixels in from the other edges.
Rect pageArea(const Rect& pageControl);

// The command bar's controls, relative to the bar; they keep their places at any size.
enum class BarControl {
    DriveComboBox1,
    eFileType,
    suiButton2, // Search
    suiButton4, // Search all
    suiButton3, // Stop
    suiButton5, // Delete
    suiButton1, // Delete all
    suiButton6, // Clear system
    MBat,       // hidden
};
Rect commandBarControl(BarControl control);

// The hidden scratch list, placed by position in the frame.
inline constexpr Rect kScratchList{24, 392, 649, 33};

// The title bar's icon and its window buttons (close rightmost, then maximise, minimise).
inline constexpr int kTitleButtonSize = 21;
Rect titleIcon();
enum class TitleButton { Close, Maximize, Minimize };
Rect titleButton(TitleButton button, int frameWidth);

// Resize grips: how far from the window's edge a press resizes it.
inline constexpr int kGripWidth = 3;

} // namespace pellmora::ui::layout
