// The skin templates filled in from the palette: the text the Qt window's style sheet and
// arrow images are built from, and the errors that stop the build.
#include "ui/skin_template.h"

#include <gtest/gtest.h>

namespace pellmora::ui::palette {
namespace {

TEST(SkinTemplate, FillsNamesWithThePalettesStyleText) {
    const struct {
        std::string_view text;
        std::string_view filled;
    } cases[] = {
        {"no names here: #abc; 1px solid", "no names here: #abc; 1px solid"},
        {"", ""},
        {"border: 1px solid @deepBlue@;", "border: 1px solid #1C3F8C;"},
        {"@ink@ on @paper@\n\"# c @disabledBorder@\",", "#000000 on #FFFFFF\n\"# c #9AA8C4\","},
        {"background: @buttonFace@;",
         "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.45 "
         "#E4ECF9, stop:1 #B9CDEE);"},
        {"@scrollThumb@",
         "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #7FA9EA, stop:1 #2A5BB0)"},
    };
    for (const auto& c : cases) {
        const FilledTemplate filled = fillTemplate(c.text);
        EXPECT_EQ(filled.error, "") << c.text;
        EXPECT_EQ(filled.text, c.filled) << c.text;
    }
}

TEST(SkinTemplate, WritesSeeThroughColoursAndDiagonalGradients) {
    EXPECT_EQ(styleText(kTitleHighlight), "rgba(255, 255, 255, 120)");
    EXPECT_EQ(styleText(kSplitterDrag), "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #555555, "
                                        "stop:0.5 #AAAAAA, stop:1 #555555)");
}

TEST(SkinTemplate, NamesWhatItCannotFill) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"a {\n  color: @deepblue@;\n}", "no colour named 'deepblue' at line 2"},
        {"@@", "no colour named '' at line 1"},
        {"ok @navy@\n\nborder: @deepBlue;\n", "an @ without its closing @ at line 3"},
        // A name of the code that is not among the template's names.
        {"@kDeepBlue@", "no colour named 'kDeepBlue' at line 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(fillTemplate(c.text).error, c.error) << c.text;
}

} // namespace
} // namespace pellmora::ui::palette
