#include "ui/qt/status_bar.h"

#include "ui/qt/display_text.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kFrameMs = 16; // about the screen's refresh rate
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), m_frame(new QTimer(this)) {
    setSizeGripEnabled(false);
    // It fills its own background, the window's colour it takes from its parent: repainting
    // the text each frame then leaves the widgets behind the bar alone.
    setAutoFillBackground(true);
    m_frame->setSingleShot(true);
    m_frame->setInterval(kFrameMs);
    connect(m_frame, &QTimer::timeout, this, [this] { update(); });
}

void TStatusBar::setStatusText(std::string_view bytes) {
    if (m_fromBytes && bytes == m_bytes) return;
    m_bytes.assign(bytes);
    m_fromBytes = true;
    m_stale = true;
    textChanged();
}

void TStatusBar::setStatusText(const QString& text) {
    if (!m_fromBytes && text == m_text) return;
    m_fromBytes = false;
    m_stale = false;
    m_text = text;
    textChanged();
}

QString TStatusBar::statusText() const {
    if (m_stale) {
        m_text = visibleDisplayText(m_bytes);
        m_stale = false;
    }
    return m_text;
}

void TStatusBar::textChanged() {
    // A search sets thousands of texts a second; painting each would cost far more than
    // the search itself, and no screen could show them.
    if (!m_frame->isActive()) m_frame->start();
}

QString TStatusBar::shownText() const {
    return fontMetrics().elidedText(statusText(), Qt::ElideMiddle, textArea().width());
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}
