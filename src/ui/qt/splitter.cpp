#include "ui/qt/splitter.h"

#include "ui/skin_template.h"

#include <QMouseEvent>

#include <algorithm>

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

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
    // Never left of the frame's edge, where the resized control starts.
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    m_line->move(std::max(0, x), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_line) return;
    delete m_line;
    m_line = nullptr;
    emit moved(mapToParent(event->position().toPoint()).x() - m_pressX);
}
