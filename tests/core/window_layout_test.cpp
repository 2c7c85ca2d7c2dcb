// Where the regions of the skin frame go at the designed size and others, and how far a
// drag of the splitter opens the page control.
#include "ui/window_layout.h"

#include "core/layout_print.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace pellmora::ui::layout {

namespace {

struct RegionsCase {
    const char* name;
    Size frame;
    int pageWidth;
    Regions expected;
};

// clang-format off
const RegionsCase kRegionsCases[] = {
    {"designed", {746, 529}, 281,
     {{0, 0, 746, 29}, {0, 29, 746, 52}, {0, 81, 281, 359}, {281, 81, 3, 359},
      {284, 81, 462, 359}, {0, 440, 746, 70}, {0, 510, 746, 19}}},
    // Extra width goes to the list and the bars, extra height to the middle band.
    {"enlarged", {1000, 700}, 281,
     {{0, 0, 1000, 29}, {0, 29, 1000, 52}, {0, 81, 281, 530}, {281, 81, 3, 530},
      {284, 81, 716, 530}, {0, 611, 1000, 70}, {0, 681, 1000, 19}}},
    {"page control shut", {746, 529}, 0,
     {{0, 0, 746, 29}, {0, 29, 746, 52}, {0, 81, 0, 359}, {0, 81, 3, 359},
      {3, 81, 743, 359}, {0, 440, 746, 70}, {0, 510, 746, 19}}},
    // Too low for every region: the bottom ones stay below the top ones, the middle is
    // empty, and a list narrower than the page control has no width.
    {"smallest", {125, 50}, 281,
     {{0, 0, 125, 29}, {0, 29, 125, 52}, {0, 81, 281, 0}, {281, 81, 3, 0},
      {284, 81, 0, 0}, {0, 81, 125, 70}, {0, 81, 125, 19}}},
};
// clang-format on

void PrintTo(const RegionsCase& c, std::ostream* out) { *out << c.name; }

class FrameRegions : public ::testing::TestWithParam<RegionsCase> {};

TEST_P(FrameRegions, AlignTopBottomLeftAndClient) {
    const RegionsCase& c = GetParam();
    const Regions r = frameRegions(c.frame, c.pageWidth);
    EXPECT_EQ(r.titleBar, c.expected.titleBar);
    EXPECT_EQ(r.commandBar, c.expected.commandBar);
    EXPECT_EQ(r.pageControl, c.expected.pageControl);
    EXPECT_EQ(r.splitter, c.expected.splitter);
    EXPECT_EQ(r.foundList, c.expected.foundList);
    EXPECT_EQ(r.productPane, c.expected.productPane);
    EXPECT_EQ(r.statusBar, c.expected.statusBar);
}

std::string caseName(const ::testing::TestParamInfo<RegionsCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameRegions, ::testing::ValuesIn(kRegionsCases), caseName);

TEST(FrameRegions, ScrollBarAndPagesSitInsideTheirControls) {
    const Regions r = frameRegions({746, 529});
    EXPECT_EQ(listScrollBar(r.foundList), (Rect{729, 82, 16, 357}));
    EXPECT_EQ(pageArea(r.pageControl), (Rect{3, 25, 275, 331}));
    EXPECT_EQ(titleButton(TitleButton::Close, 746), (Rect{721, 2, 21, 21}));
    EXPECT_LT(titleButton(TitleButton::Maximize, 746).right(), 721);
    EXPECT_LT(titleButton(TitleButton::Minimize, 746).right(),
              titleButton(TitleButton::Maximize, 746).left);
}

// The design's own places, which both windows take from the layout: where the window
// opens and how small it gets, and the command bar's and title bar's controls.
TEST(DesignedPlaces, WindowCommandBarAndTitleBar) {
    EXPECT_EQ(kWindow, (Rect{234, 117, 746, 529}));
    EXPECT_EQ(kMinimumSize, (Size{125, 50}));
    EXPECT_EQ(kScratchList, (Rect{24, 392, 649, 33}));
    EXPECT_EQ(titleIcon(), (Rect{6, 6, 16, 16}));
    EXPECT_EQ(titleButton(TitleButton::Minimize, 746), (Rect{675, 2, 21, 21}));
    EXPECT_EQ(titleButton(TitleButton::Maximize, 746), (Rect{698, 2, 21, 21}));
    const std::pair<BarControl, Rect> bar[] = {
        {BarControl::DriveComboBox1, {8, 17, 145, 19}}, {BarControl::eFileType, {160, 16, 113, 21}},
        {BarControl::suiButton2, {279, 13, 68, 27}},    {BarControl::suiButton4, {351, 13, 68, 27}},
        {BarControl::suiButton3, {423, 13, 68, 27}},    {BarControl::suiButton5, {495, 13, 65, 27}},
        {BarControl::suiButton1, {567, 13, 70, 27}},    {BarControl::suiButton6, {640, 13, 97, 27}},
        {BarControl::MBat, {-8, -16, 521, 25}},
    };
    for (const auto& [control, designed] : bar)
        EXPECT_EQ(commandBarControl(control), designed) << static_cast<int>(control);
}

TEST(SplitterSnap, ShutsAtTheMinimumAndLeavesTheListItsMinimum) {
    struct Drag {
        int requested;
        int frameWidth;
        int width;
    };
    // clang-format off
    const Drag drags[] = {
        {200, 746, 200}, {31, 746, 31}, {30, 746, 0}, {20, 746, 0}, {-5, 746, 0},
        {746, 746, 713}, {713, 746, 713}, {100, 60, 0}, {100, 10, 0},
    };
    // clang-format on
    for (const Drag& d : drags)
        EXPECT_EQ(splitterSnap(d.requested, d.frameWidth), d.width)
            << d.requested << " in " << d.frameWidth;
}

} // namespace
} // namespace pellmora::ui::layout
