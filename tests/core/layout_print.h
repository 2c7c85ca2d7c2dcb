#pragma once
// How the tests print a rectangle of the window's layout.
#include "ui/window_layout.h"

#include <ostream>

namespace pellmora::ui::layout {

inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << r.left << ',' << r.top << ' ' << r.width << 'x' << r.height;
}

} // namespace pellmora::ui::layout
