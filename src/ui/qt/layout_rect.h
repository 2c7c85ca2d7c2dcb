#pragma once
// A rectangle of the one window layout as Qt's.
#include "ui/window_layout.h"

#include <QRect>

inline QRect toQRect(const pellmora::ui::layout::Rect& r) {
    return {r.left, r.top, r.width, r.height};
}
