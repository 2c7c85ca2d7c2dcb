/*
 * Records the address a pane is sent to and paints it as dark grey text on white; no page content
 * is fetched or drawn.
 */
#include "app/web_browser.h"

#include <QPainter>
#include <QUrl>

#include <stdexcept>

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent) {}

void TWebBrowser::Navigate(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // An empty address clears the pane; a malformed one throws and keeps the old address.
    if (!address.isEmpty() && !url.isValid()) throw std::runtime_error("Invalid address");
    m_address = address;
    update();
}

void TWebBrowser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::darkGray);
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_address);
}
