// Prints where the one layout puts the window's controls at its designed size, as JSON
// rectangles from the window's top-left corner: the GUI cases' places are checked
// against it (window_places.py --check).
#include "ui/window_layout.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace pellmora::ui::layout;

namespace {

// Moves a rectangle down by top pixels and keeps its left, width and height. main uses it to turn
// a command-bar control's place, which is relative to the bar, into one relative to the window. At
// the designed size the bar starts at 29, so DriveComboBox1 at (8, 17) prints as (8, 46).
Rect below(const Rect& r, int top) { return {r.left, r.top + top, r.width, r.height}; }

} // namespace

int main() {
    // Every printed place is taken at kWindow's own size (746 by 529), which is the size the GUI
    // cases' places are checked at.
    const Size size{kWindow.width, kWindow.height};
    const Regions r = frameRegions(size);
    // pageArea is relative to its page control, so the "page" fact adds the control's left and
    // top: (3, 25) inside a control at (0, 81) prints as (3, 106).
    const Rect page = pageArea(r.pageControl);
    // Command-bar controls are placed from the bar's top edge, so this offset goes into each of
    // them through below.
    const int bar = r.commandBar.top;
    // The printed keys come out in this list's order, one entry per line.
    const std::vector<std::pair<std::string, Rect>> facts = {
        {"window", kWindow},
        {"minimum", {0, 0, kMinimumSize.width, kMinimumSize.height}},
        {"titleBar", r.titleBar},
        {"titleIcon", titleIcon()},
        {"minimize", titleButton(TitleButton::Minimize, size.width)},
        {"maximize", titleButton(TitleButton::Maximize, size.width)},
        {"close", titleButton(TitleButton::Close, size.width)},
        {"commandBar", r.commandBar},
        {"DriveComboBox1", below(commandBarControl(BarControl::DriveComboBox1), bar)},
        {"eFileType", below(commandBarControl(BarControl::eFileType), bar)},
        {"suiButton2", below(commandBarControl(BarControl::suiButton2), bar)},
        {"suiButton4", below(commandBarControl(BarControl::suiButton4), bar)},
        {"suiButton3", below(commandBarControl(BarControl::suiButton3), bar)},
        {"suiButton5", below(commandBarControl(BarControl::suiButton5), bar)},
        {"suiButton1", below(commandBarControl(BarControl::suiButton1), bar)},
        {"suiButton6", below(commandBarControl(BarControl::suiButton6), bar)},
        {"pageControl", r.pageControl},
        {"page",
         {r.pageControl.left + page.left, r.pageControl.top + page.top, page.width, page.height}},
        {"splitter", r.splitter},
        {"foundList", r.foundList},
        {"listScrollBar", listScrollBar(r.foundList)},
        {"productPane", r.productPane},
        {"statusBar", r.statusBar},
    };
    std::printf("{");
    // Nothing comes before the first entry, and every later entry is preceded by a comma. The
    // output is a single JSON object such as {"window": [234, 117, 746, 529], ...}.
    const char* comma = "";
    for (const auto& [name, at] : facts) {
        std::printf("%s\n  \"%s\": [%d, %d, %d, %d]", comma, name.c_str(), at.left, at.top,
                    at.width, at.height);
        comma = ",";
    }
    std::printf("\n}\n");
    return 0;
}
