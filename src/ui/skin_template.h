#pragma once
// Skin resources written as templates: "@deepBlue@" in a style sheet or an image stands for
// the palette's colour or gradient of that name, so the files hold no colour of their own.
#include "ui/skin_palette.h"

#include <string>
#include <string_view>

namespace pellmora::ui::palette {

// "#1C3F8C", or "rgba(255, 255, 255, 120)" for a see-through colour.
std::string styleText(Colour colour);
// A style sheet's qlineargradient across the whole part, its stops as in the table.
std::string styleText(const Gradient& gradient);

struct FilledTemplate {
    std::string text;
    std::string error; // empty when every name was the palette's
};
// Replaces every @name@ with the named entry's style text. A name the palette doesn't
// have, or an @ left open, is an error naming it and where it stands.
FilledTemplate fillTemplate(std::string_view text);

} // namespace pellmora::ui::palette
