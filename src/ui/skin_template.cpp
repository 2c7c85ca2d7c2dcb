/*
 * Turns palette colours and gradients into style-sheet text and puts that text in place of each
 * @name@ in a template. fillTemplate scans for pairs of @ signs and copies the text between pairs
 * unchanged. It looks up each enclosed name in both named tables. The first unknown name or
 * unpaired @ stops the scan, and the error gives that @'s line.
 */
#include "ui/skin_template.h"

#include <cstdio>

namespace pellmora::ui::palette {

namespace {

// %g drops trailing zeros, so a stop at 0.5 prints as "0.5" and one at 1.0 as "1".
std::string stopPosition(double at) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", at);
    return text;
}

std::string lineAt(std::string_view text, std::size_t pos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos; ++i) line += text[i] == '\n';
    return "line " + std::to_string(line);
}

} // namespace

std::string styleText(Colour colour) {
    char text[32];
    // An opaque colour is written as hex, so red 28, green 63, blue 140 gives "#1C3F8C"; any other
    // alpha uses the rgba form.
    if (colour.alpha == 0xFF)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    else
        std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %d)", colour.red, colour.green,
                      colour.blue, colour.alpha);
    return text;
}

std::string styleText(const Gradient& gradient) {
    std::string text = "qlineargradient(x1:0, y1:0, ";
    switch (gradient.axis) {
    case Axis::Down: text += "x2:0, y2:1"; break;
    case Axis::Right: text += "x2:1, y2:0"; break;
    case Axis::Diagonal: text += "x2:1, y2:1"; break;
    }
    for (const Stop& s : gradient.stops())
        text += ", stop:" + stopPosition(s.at) + " " + styleText(s.colour);
    return text + ")";
}

FilledTemplate fillTemplate(std::string_view text) {
    FilledTemplate filled;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find('@', from);
        // When no @ remains, open is npos and substr takes the rest of the text, so the tail is
        // copied before the break.
        filled.text += text.substr(from, open - from);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('@', open + 1);
        if (close == std::string_view::npos) {
            filled.error = "an @ without its closing @ at " + lineAt(text, open);
            return filled;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        bool known = false;
        // Both tables are searched in full, so a name present in both appends both style texts.
        for (const NamedColour& c : kNamedColours)
            if (c.name == name) {
                filled.text += styleText(c.colour);
                known = true;
            }
        for (const NamedGradient& g : kNamedGradients)
            if (g.name == name) {
                filled.text += styleText(g.gradient);
                known = true;
            }
        if (!known) {
            filled.error = "no colour named '" + std::string(name) + "' at " + lineAt(text, open);
            return filled;
        }
        from = close + 1;
    }
    return filled;
}

} // namespace pellmora::ui::palette
