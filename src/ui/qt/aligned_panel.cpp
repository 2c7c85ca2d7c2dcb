#include "ui/qt/aligned_panel.h"

#include <QChildEvent>
#include <QVariant>

#include <algorithm>

AlignedPanel::AlignedPanel(QWidget* parent) : QWidget(parent) {}

void AlignedPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realign();
}

void AlignedPanel::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildPolished) realign();
}

void AlignedPanel::realign() {
    std::vector<QWidget*> top, bottom, left, client;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        const QString align = widget->property("align").toString();
        if (align == "top")
            top.push_back(widget);
        else if (align == "bottom")
            bottom.push_back(widget);
        else if (align == "left")
            left.push_back(widget);
        else if (align == "client")
            client.push_back(widget);
    }
    // Controls of one alignment stack in the order of their positions, and keep that
    // order afterwards, so a control shrunk to nothing stays on its side of the others.
    auto ordered = [](std::vector<QWidget*>& now, std::vector<QWidget*>& last, auto before) {
        if (std::is_permutation(now.begin(), now.end(), last.begin(), last.end())) {
            now = last;
            return;
        }
        std::stable_sort(now.begin(), now.end(), before);
        last = now;
    };
    auto byY = [](QWidget* a, QWidget* b) { return a->y() < b->y(); };
    ordered(top, m_topOrder, byY);
    ordered(bottom, m_bottomOrder, [&](QWidget* a, QWidget* b) { return byY(b, a); });
    ordered(left, m_leftOrder, [](QWidget* a, QWidget* b) { return a->x() < b->x(); });

    QRect area = clientArea();
    for (QWidget* w : top) {
        w->setGeometry(area.left(), area.top(), area.width(), w->height());
        area.setTop(area.top() + w->height());
    }
    // Bottom controls get only what the top ones leave: in a window too low for both
    // they slip below its edge rather than cover the top ones.
    for (QWidget* w : bottom) {
        const int y = std::max(area.top(), area.bottom() + 1 - w->height());
        w->setGeometry(area.left(), y, area.width(), w->height());
        area.setBottom(y - 1);
    }
    for (QWidget* w : left) {
        w->setGeometry(area.left(), area.top(), w->width(), std::max(0, area.height()));
        area.setLeft(area.left() + w->width());
    }
    for (QWidget* w : client) w->setGeometry(area);
}
