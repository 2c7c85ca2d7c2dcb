#pragma once
// What the pointer means on the skin frame's title bar, without a toolkit: a press, a move
// with the button down, a release and a double-click on the icon or the caption. Both
// windows feed their input here and carry out what it answers.
#include "ui/window_layout.h"

namespace pellmora::ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The application icon (with two pixels round it, an easier target) or the caption: the
// rest of the bar, less its buttons, which are controls of their own.
enum class TitlePart { Icon, Caption };
TitlePart titlePartAt(Point at, const layout::Rect& icon);

enum class TitleAction {
    None,
    // The window menu opens once the system's double-click time has passed without a
    // second click: a double-click on the icon closes the window instead.
    WaitForSecondClick,
    Maximize,
    Restore,
    Close,
};

// How the window follows a move of the pointer with the button down.
enum class TitleDrag {
    None,   // it stays: no press on the caption, still within the drag threshold, or maximised
    Start,  // the first move past the threshold: the window starts to follow
    Follow, // it goes on following
};

class TitleGestures {
public:
    // The left button went down at `at` (screen) on `part`; `windowCorner` is the window's
    // top-left corner on the screen. The move starts only once the pointer moves, so a
    // double-click stays the window's.
    TitleAction press(TitlePart part, Point at, Point windowCorner);
    // The pointer moved to `at` with the button down. `threshold` is the system's drag
    // rectangle: the pointer must leave it in either direction before the window moves.
    TitleDrag move(Point at, layout::Size threshold, bool maximized);
    // Where the window's corner goes for the pointer at `at`: the grabbed point stays
    // under the pointer.
    Point windowCornerFor(Point at) const;
    // The button went up or the window lost the pointer; true if a press on the caption
    // was in progress.
    bool release();
    TitleAction doubleClick(TitlePart part, bool maximized);

    bool pressed() const { return m_pressed; }

private:
    bool m_pressed = false; // the button went down on the caption
    bool m_dragging = false;
    Point m_press;
    Point m_grab; // from the window's corner to the pointer
};

} // namespace pellmora::ui
