#pragma once
// The texts of the title bar's window menu and button tips in each language, as the
// system's own window menu words them there.
#include <cstdint>
#include <string_view>

namespace pellmora::ui {

struct WindowMenuTexts {
    std::string_view restore;
    std::string_view minimize;
    std::string_view maximize;
    std::string_view close;
};

// The texts for a language base (10000, 20000, 30000, 40000); English for any other.
WindowMenuTexts windowMenuTexts(std::int32_t langBase);

} // namespace pellmora::ui
