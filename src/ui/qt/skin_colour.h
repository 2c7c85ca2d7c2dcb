#pragma once
// The palette's colours and gradients as Qt paints them.
#include "ui/skin_palette.h"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

inline QColor qColor(pellmora::ui::palette::Colour c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}

// The gradient across r, along the table's axis.
inline QLinearGradient qGradient(const pellmora::ui::palette::Gradient& gradient, const QRectF& r) {
    using Axis = pellmora::ui::palette::Axis;
    QLinearGradient g(r.topLeft(), gradient.axis == Axis::Down    ? r.bottomLeft()
                                   : gradient.axis == Axis::Right ? r.topRight()
                                                                  : r.bottomRight());
    for (const auto& stop : gradient.stops()) g.setColorAt(stop.at, qColor(stop.colour));
    return g;
}
