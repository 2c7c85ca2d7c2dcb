/*
 * Computes the pixel rectangles of the main window's parts from the frame size alone, so callers
 * can lay out or hit-test without any window toolkit. frameRegions splits the frame into bands.
 * The other functions place smaller pieces inside one of those bands or at fixed designed spots.
 * splitterSnap takes the frame's width and turns a dragged width into the pageWidth that
 * frameRegions expects.
 */
#include "ui/window_layout.h"

#include <algorithm>

namespace pellmora::ui::layout {

Regions frameRegions(Size frame, int pageWidth) {
    Regions r;
    int top = 0;
    r.titleBar = {0, top, frame.width, kTitleHeight};
    top += kTitleHeight;
    r.commandBar = {0, top, frame.width, kCommandBarHeight};
    top += kCommandBarHeight;
    // Bottom regions get only what the top ones leave: in a window too low for both they
    // slip below its edge rather than cover the top ones.
    int bottom = frame.height;
    // Each bottom band is clamped so it starts no higher than the top bands' foot. For a frame 100
    // high, top is 81, so the status bar and the pane both start at 81 and the middle height
    // becomes 0.
    const int statusTop = std::max(top, bottom - kStatusBarHeight);
    r.statusBar = {0, statusTop, frame.width, kStatusBarHeight};
    bottom = statusTop;
    const int paneTop = std::max(top, bottom - kProductPaneHeight);
    r.productPane = {0, paneTop, frame.width, kProductPaneHeight};
    bottom = paneTop;
    // With the designed 746x529 frame, top is 81 and the pane starts at 440, so the middle is 359.
    // The list then starts at 284 and is 462 wide.
    const int middle = std::max(0, bottom - top);
    r.pageControl = {0, top, pageWidth, middle};
    r.splitter = {pageWidth, top, kSplitterWidth, middle};
    const int listLeft = pageWidth + kSplitterWidth;
    r.foundList = {listLeft, top, std::max(0, frame.width - listLeft), middle};
    return r;
}

int splitterSnap(int requested, int frameWidth) {
    const int room = frameWidth - kSplitterWidth - kSplitterMinimum;
    // The upper bound is kept at least 0 because std::clamp needs low <= high; a frame 50 wide
    // gives a room of 17. With a 746 frame the room is 713, so a request of 800 gives 713, 30
    // gives 0 and 31 stays 31.
    const int width = std::clamp(requested, 0, std::max(0, room));
    return width <= kSplitterMinimum ? 0 : width;
}

Rect listScrollBar(const Rect& list) {
    constexpr int kBarWidth = 16;
    return {list.left + list.width - kBarWidth - 1, list.top + 1, kBarWidth,
            std::max(0, list.height - 2)};
}

Rect pageArea(const Rect& pageControl) {
    // The result is relative to the page control, not the frame: 25 for the tabs plus 3 below
    // gives the 28. A 281x359 control gives {3,25,275,331}.
    return {3, 25, std::max(0, pageControl.width - 6), std::max(0, pageControl.height - 28)};
}

Rect commandBarControl(BarControl control) {
    // clang-format off
    switch (control) {
    case BarControl::DriveComboBox1: return {8, 17, 145, 19};
    case BarControl::eFileType:      return {160, 16, 113, 21};
    case BarControl::suiButton2:     return {279, 13, 68, 27};
    case BarControl::suiButton4:     return {351, 13, 68, 27};
    case BarControl::suiButton3:     return {423, 13, 68, 27};
    case BarControl::suiButton5:     return {495, 13, 65, 27};
    case BarControl::suiButton1:     return {567, 13, 70, 27};
    case BarControl::suiButton6:     return {640, 13, 97, 27};
    case BarControl::MBat:           return {-8, -16, 521, 25};
    }
    // clang-format on
    return {};
}

Rect titleIcon() { return {6, (kTitleHeight - 16) / 2, 16, 16}; }

Rect titleButton(TitleButton button, int frameWidth) {
    const int index = static_cast<int>(button);
    // Each button sits 23 pixels left of the previous one. On a 746-wide frame, Close is at 721,
    // Maximize at 698 and Minimize at 675.
    const int left = frameWidth - 4 - kTitleButtonSize - index * (kTitleButtonSize + 2);
    return {left, 2, kTitleButtonSize, kTitleButtonSize};
}

} // namespace pellmora::ui::layout
