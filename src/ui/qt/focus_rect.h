#pragma once
// The system's keyboard focus mark: a rectangle of every other pixel, in black.
#include "ui/qt/skin_colour.h"

#include <QPainter>
#include <QRect>

// Draws the mark along the inside of r, its dots on the pixels whose coordinates add up to
// an even number, so marks of neighbouring controls line up.
inline void drawFocusRect(QPainter& painter, const QRect& r) {
    if (r.width() < 1 || r.height() < 1) return;
    painter.save();
    painter.setPen(qColor(pellmora::ui::palette::kInk));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) painter.drawPoint(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        dot(r.right(), y);
    }
    painter.restore();
}
