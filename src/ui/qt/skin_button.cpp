/*
 * Draws the dotted focus mark over the normally painted button, only while it is focused and
 * enabled.
 */
#include "ui/qt/skin_button.h"

#include "ui/qt/focus_rect.h"

#include <QPainter>

void TsuiButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus() || !isEnabled()) return;
    QPainter painter(this);
    drawFocusRect(painter, rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset));
}
