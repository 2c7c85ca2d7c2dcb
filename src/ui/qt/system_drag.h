#pragma once
// Moves and resizes that the window system carries out for a frameless window.
#include <Qt>

class QMouseEvent;
class QWidget;

// Hands the move of w's window, or its resize by edges, to the window system, with the
// mouse event of the left button's press or drag that started it; false where the window
// system won't take it.
// Under Wayland only the compositor moves and resizes a window; elsewhere a frameless
// window follows the pointer itself.
bool onlyTheCompositorMovesWindows();

bool handOverMove(QWidget* w, const QMouseEvent& event);
bool handOverResize(QWidget* w, const QMouseEvent& event, Qt::Edges edges);
