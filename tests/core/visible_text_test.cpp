// Names and status texts as the windows show them: one line, in the order written.
#include "ui/visible_text.h"

#include <gtest/gtest.h>

namespace pellmora::ui {
namespace {

struct Case {
    std::string_view text;
    std::string_view shown;
};

template <std::size_t N> void expectShown(const Case (&cases)[N], char separator) {
    for (const Case& c : cases)
        EXPECT_EQ(visibleText(c.text, separator), c.shown)
            << "text \"" << c.text << "\" with separator " << separator;
}

TEST(VisibleText, WritesOutLineBreaksControlsAndBidirectionalControls) {
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"a\nb.tmp", "a\\nb.tmp"},
        {"c\rd.tmp", "c\\rd.tmp"},
        {"tab\there", "tab\\there"},
        {"/home/u/nl\ndir/x\r\n.bak", "/home/u/nl\\ndir/x\\r\\n.bak"},
        {"nul\0.tmp"sv, "nul\\u0000.tmp"},
        {"\x01\x1B\x1F\x7F", "\\u0001\\u001B\\u001F\\u007F"},
        {"c1 \u0080 \u0085 \u009F", "c1 \\u0080 \\u0085 \\u009F"},
        // The right-to-left override would show "rtl.tmp" as "pmt.ltr".
        {"\u202Ertl.tmp", "\\u202Ertl.tmp"},
        {"\u202A\u202B\u202C\u202D", "\\u202A\\u202B\\u202C\\u202D"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        {"\u200E\u200F\u061C", "\\u200E\\u200F\\u061C"},
        {"line\u2028para\u2029", "line\\u2028para\\u2029"},
        // Their neighbours are ordinary characters and keep their bytes.
        {"\u00A0\u200D\u2027\u202F\u2065\u206A\u061B\u061D",
         "\u00A0\u200D\u2027\u202F\u2065\u206A\u061B\u061D"},
        {"报告 и/é 🧹.tmp", "报告 и/é 🧹.tmp"},
        {"", ""},
    };
    expectShown(cases, '/');
    expectShown(cases, '\\');
}

TEST(VisibleText, BytesThatArentUtf8StayAsTheyAre) {
    const Case cases[] = {
        {"bad\xFF\xFE.tmp", "bad\xFF\xFE.tmp"},
        // A sequence cut short by a control: the control is written out, the rest stays.
        {"\xE2\x80\n", "\xE2\x80\\n"},
        {"\xE2\x80\xAE", "\\u202E"},
        // An encoded surrogate (WTF-8) and an overlong newline are not characters.
        {"\xED\xA0\x80x", "\xED\xA0\x80x"},
        {"\xC0\x8A", "\xC0\x8A"},
    };
    expectShown(cases, '/');
}

TEST(VisibleText, DoublesABackslashOnlyWhereItIsPartOfAName) {
    // A Linux name may hold a backslash: doubled, it can't pass for a written-out control.
    const Case slashPaths[] = {
        {"/tmp/a\\nb.tmp", "/tmp/a\\\\nb.tmp"},
        {"/tmp/a\nb.tmp", "/tmp/a\\nb.tmp"},
    };
    expectShown(slashPaths, '/');
    // Where the backslash separates names, no name holds one.
    const Case backslashPaths[] = {
        {"c:\\\\new\\x.tmp", "c:\\\\new\\x.tmp"},
        {"c:\\dir\\\u202Ecod.exe", "c:\\dir\\\\u202Ecod.exe"},
    };
    expectShown(backslashPaths, '\\');
}

} // namespace
} // namespace pellmora::ui
