#include "ui/qt/system_drag.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A Wayland compositor keeps the button's release once it takes a move or resize, so the
// widget that took the press would keep the pointer until the next click (no tooltip
// shows meanwhile): the window gets that release from here, after the press is done.
void releaseAfterHandOver(QWindow* handle, const QMouseEvent& event) {
    if (!onlyTheCompositorMovesWindows()) return;
    QCoreApplication::postEvent(
        handle, new QMouseEvent(QEvent::MouseButtonRelease, event.scenePosition(),
                                event.scenePosition(), event.globalPosition(), Qt::LeftButton,
                                event.buttons() & ~Qt::LeftButton, event.modifiers()));
}

} // namespace

bool onlyTheCompositorMovesWindows() {
    return QGuiApplication::platformName().startsWith("wayland");
}

bool handOverMove(QWidget* w, const QMouseEvent& event) {
    QWindow* handle = w->window()->windowHandle();
    if (!handle || !handle->startSystemMove()) return false;
    releaseAfterHandOver(handle, event);
    return true;
}

bool handOverResize(QWidget* w, const QMouseEvent& event, Qt::Edges edges) {
    QWindow* handle = w->window()->windowHandle();
    if (!handle || !handle->startSystemResize(edges)) return false;
    releaseAfterHandOver(handle, event);
    return true;
}
