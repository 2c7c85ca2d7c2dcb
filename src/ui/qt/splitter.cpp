#include "ui/qt/splitter.h"

#include "ui/qt/aligned_panel.h"
#include "ui/skin_template.h"

#include <QMouseEvent>

#include <algorithm>

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

void TSplitter::moveTo(int width) {
    if (!m_control) return;
    auto* panel = qobject_cast<AlignedPanel*>(parentWidget());
    // Leave the client control on the right at least the minimum.
    const int room = parentWidget()->width() - m_control->x() - this->width() - kMinSize;
    width = std::clamp(width, 0, std::max(0, room));
    if (width <= kMinSize) width = 0;
    m_control->resize(width, m_control->height());
    if (panel) panel->realign();
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressX = event->position().toPoint().x();
    // A hatched line follows the pointer; the resize happens on release.
    m_line = new QWidget(parentWidget());
    m_line->setGeometry(geometry());
    m_line->setStyleSheet(QString::fromStdString(
        "background: " + pellmora::ui::palette::styleText(pellmora::ui::palette::kSplitterDrag) +
        ";"));
    m_line->show();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_line) return;
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    m_line->move(std::max(m_control ? m_control->x() : 0, x), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_line || !m_control) return;
    delete m_line;
    m_line = nullptr;
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    moveTo(x - m_control->x());
}
