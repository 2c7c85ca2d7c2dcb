#include "ui/qt/status_bar.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kFrameMs = 16; // about the screen's refresh rate
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), m_frame(new QTimer(this)) {
    setSizeGripEnabled(false);
    m_frame->setSingleShot(true);
    m_frame->setInterval(kFrameMs);
    connect(m_frame, &QTimer::timeout, this, [this] { update(); });
}

void TStatusBar::setStatusText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // A search sets thousands of texts a second; painting each would cost far more than
    // the search itself, and no screen could show them.
    if (!m_frame->isActive()) m_frame->start();
}

QString TStatusBar::shownText() const {
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, textArea().width());
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}
