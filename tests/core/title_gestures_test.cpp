// What a press, move, release and double-click on the title bar mean: both
// windows carry out what these rules answer.
#include "ui/title_gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellmora::ui {
namespace {

TEST(TitleGesturesTest, TheIconIsATargetTwoPixelsLargerThanItsPicture) {
    const layout::Rect icon{6, 6, 16, 16};
    const struct {
        Point at;
        TitlePart part;
    } cases[] = {
        {{6, 6}, TitlePart::Icon},      {{4, 4}, TitlePart::Icon},
        {{23, 23}, TitlePart::Icon},    {{3, 10}, TitlePart::Caption},
        {{24, 10}, TitlePart::Caption}, {{10, 3}, TitlePart::Caption},
        {{10, 24}, TitlePart::Caption}, {{300, 10}, TitlePart::Caption},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titlePartAt(c.at, icon), c.part) << c.at.x << "," << c.at.y;
}

TEST(TitleGesturesTest, ClicksAndDoubleClicksOnTheIconAndTheCaption) {
    const struct {
        TitlePart part;
        bool maximized;
        TitleAction click, doubleClick;
    } cases[] = {
        {TitlePart::Icon, false, TitleAction::WaitForSecondClick, TitleAction::Close},
        {TitlePart::Icon, true, TitleAction::WaitForSecondClick, TitleAction::Close},
        {TitlePart::Caption, false, TitleAction::None, TitleAction::Maximize},
        {TitlePart::Caption, true, TitleAction::None, TitleAction::Restore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part == TitlePart::Icon ? "icon" : "caption") +
                     (c.maximized ? ", maximised" : ""));
        TitleGestures gestures;
        EXPECT_EQ(gestures.press(c.part, {50, 10}, {0, 0}), c.click);
        EXPECT_EQ(gestures.pressed(), c.part == TitlePart::Caption);
        gestures.release();
        EXPECT_EQ(gestures.press(c.part, {50, 10}, {0, 0}), c.click);
        EXPECT_EQ(gestures.doubleClick(c.part, c.maximized), c.doubleClick);
        // The second click ends the press: a move after it drags nothing.
        EXPECT_EQ(gestures.move({200, 200}, {4, 4}, false), TitleDrag::None);
    }
}

// A press on the caption at (100, 10) of a window whose corner is at (40, 30), then moves
// to the given points with the button down: what each move does, and where the window's
// corner goes once it follows.
TEST(TitleGesturesTest, TheWindowFollowsOnceThePointerLeavesTheDragRectangle) {
    const layout::Size threshold{4, 5};
    const struct {
        const char* name;
        bool maximized;
        std::vector<Point> moves;
        std::vector<TitleDrag> drags;
    } cases[] = {
        {"within", false, {{103, 14}, {97, 6}}, {TitleDrag::None, TitleDrag::None}},
        {"across", false, {{104, 10}}, {TitleDrag::Start}},
        {"down", false, {{100, 15}}, {TitleDrag::Start}},
        {"left", false, {{96, 10}}, {TitleDrag::Start}},
        {"back inside", false, {{100, 15}, {100, 10}}, {TitleDrag::Start, TitleDrag::Follow}},
        {"maximised", true, {{150, 60}, {300, 300}}, {TitleDrag::None, TitleDrag::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleGestures gestures;
        gestures.press(TitlePart::Caption, {100, 10}, {40, 30});
        for (std::size_t i = 0; i < c.moves.size(); ++i)
            EXPECT_EQ(gestures.move(c.moves[i], threshold, c.maximized), c.drags[i]) << i;
        // The grabbed point stays under the pointer.
        EXPECT_EQ(gestures.windowCornerFor({160, 90}), (Point{100, 110}));
        EXPECT_TRUE(gestures.release());
        EXPECT_FALSE(gestures.release());
        EXPECT_EQ(gestures.move({300, 300}, threshold, false), TitleDrag::None);
    }
}

TEST(TitleGesturesTest, APressOnTheIconDragsNothingAndANewPressStartsAfresh) {
    TitleGestures gestures;
    gestures.press(TitlePart::Caption, {100, 10}, {0, 0});
    EXPECT_EQ(gestures.move({150, 10}, {4, 4}, false), TitleDrag::Start);
    gestures.release();
    // A new press must pass the threshold again, from its own point.
    gestures.press(TitlePart::Caption, {150, 10}, {50, 0});
    EXPECT_EQ(gestures.move({152, 10}, {4, 4}, false), TitleDrag::None);
    EXPECT_EQ(gestures.move({154, 10}, {4, 4}, false), TitleDrag::Start);
    EXPECT_EQ(gestures.windowCornerFor({154, 10}), (Point{54, 0}));
    gestures.release();
    gestures.press(TitlePart::Icon, {10, 10}, {0, 0});
    EXPECT_EQ(gestures.move({100, 100}, {4, 4}, false), TitleDrag::None);
    EXPECT_FALSE(gestures.release());
}

} // namespace
} // namespace pellmora::ui
