/*
 * Draws the skin frame's title bar (gradient, window icon, elided caption) and lays out three
 * drawn tool buttons where the layout module says for the bar's current width. Mouse presses,
 * moves, releases and double-clicks are passed to m_gestures, which decides whether to wait for a
 * second click on the icon, move the window, or close, maximise or restore it. The widget only
 * carries out the action it gets back. An event filter on the top-level window keeps the maximise
 * button's glyph and tip in step with the window state. A single-shot timer opens the window menu
 * once the double-click interval after an icon click has passed.
 */
#include "ui/qt/title_bar.h"

#include "ui/qt/layout_rect.h"
#include "ui/qt/skin_colour.h"
#include "ui/qt/system_drag.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <utility>

using pellmora::ui::TitleAction;
using pellmora::ui::TitleDrag;

namespace {

namespace palette = pellmora::ui::palette;
namespace layout = pellmora::ui::layout;

// Converts a Qt point to the toolkit-free point type that the gesture and layout code take.
pellmora::ui::Point toPoint(const QPoint& p) { return {p.x(), p.y()}; }

constexpr int kButtonSize = layout::kTitleButtonSize;

enum class Glyph { Minimize, Maximize, Restore, Close };

// The DeepBlue window buttons, drawn rather than loaded: a rounded blue tile with a white
// glyph; the close button turns red under the mouse.
QIcon buttonIcon(Glyph glyph) {
    QIcon icon;
    // Normal, and lighter under the mouse (the state an auto-raised tool button shows).
    const struct {
        QIcon::Mode mode;
        const palette::Gradient& face;
    } looks[] = {{QIcon::Normal, palette::kTitleButton},
                 {QIcon::Active,
                  glyph == Glyph::Close ? palette::kCloseButtonHover : palette::kTitleButtonHover}};
    // Each look yields one square pixmap carrying the same glyph; only the tile's face gradient
    // differs between the normal and hover modes.
    for (const auto& look : looks) {
        QPixmap pixmap(kButtonSize, kButtonSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(qColor(palette::kNavy));
        p.setBrush(qGradient(look.face, QRectF(0, 0, kButtonSize, kButtonSize)));
        // The half-pixel offset with a size one pixel short keeps the antialiased 1-pixel outline
        // inside the pixmap instead of clipped at its edges.
        p.drawRoundedRect(QRectF(0.5, 0.5, kButtonSize - 1, kButtonSize - 1), 3, 3);
        p.setPen(QPen(qColor(palette::kTitleGlyph), 2));
        p.setBrush(Qt::NoBrush);
        // The glyph box leaves a 6-pixel margin on each side: a 20-pixel button, for example,
        // would give an 8 by 8 box at (6, 6).
        const QRectF r(6, 6, kButtonSize - 12, kButtonSize - 12);
        switch (glyph) {
        case Glyph::Minimize: p.drawLine(QPointF(r.left(), r.bottom()), r.bottomRight()); break;
        case Glyph::Maximize: p.drawRect(r); break;
        case Glyph::Restore:
            p.setPen(QPen(qColor(palette::kTitleGlyph), 1.5));
            // Restore draws two squares, each 3 pixels smaller than the box, one pushed to the
            // top-right and one to the bottom-left, with a thinner pen so they stay apart.
            p.drawRect(r.adjusted(3, 0, 0, -3));
            p.drawRect(r.adjusted(0, 3, -3, 0));
            break;
        case Glyph::Close:
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            break;
        }
        // The painter must be finished with the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap, look.mode);
    }
    return icon;
}

QToolButton* makeButton(QWidget* parent, Glyph glyph, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Without focus, clicking a title button doesn't take the keyboard away from the window's
    // controls.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(buttonIcon(glyph));
    button->setIconSize(QSize(kButtonSize, kButtonSize));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setToolTip(tip);
    // Removes the tool button's own frame and background so only the drawn tile shows.
    button->setStyleSheet("QToolButton { border: none; padding: 0; background: transparent; }");
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName("titleBar");
    // The tips come from the default texts until setTexts replaces them.
    m_minimize = makeButton(this, Glyph::Minimize, m_texts.minimize);
    m_maximize = makeButton(this, Glyph::Maximize, m_texts.maximize);
    m_close = makeButton(this, Glyph::Close, m_texts.close);
    connect(m_minimize, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximize, &QToolButton::clicked, this, &TitleBar::toggleMaximized);
    connect(m_close, &QToolButton::clicked, this, [this] { window()->close(); });
    // The menu waits on this timer so that a second click on the icon can still arrive as a
    // double-click.
    m_iconClick = new QTimer(this);
    m_iconClick->setSingleShot(true);
    connect(m_iconClick, &QTimer::timeout, this, &TitleBar::showWindowMenu);
    // Watching the top-level window lets eventFilter see its state changes; a bar built without a
    // parent installs no filter, so its maximise button doesn't follow the window.
    if (parent) parent->window()->installEventFilter(this);
}

void TitleBar::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TitleBar::setTexts(const Texts& texts) {
    m_texts = texts;
    m_minimize->setToolTip(m_texts.minimize);
    m_close->setToolTip(m_texts.close);
    // The maximise button's tip depends on the window state, so it is set there rather than here.
    updateMaximizeButton();
}

void TitleBar::setCaptionFont(const QFont& font, const QColor& color) {
    m_font = font;
    m_color = color;
    update();
}

QRect TitleBar::iconRect() const { return toQRect(layout::titleIcon()); }

void TitleBar::resizeEvent(QResizeEvent*) {
    const std::pair<QToolButton*, layout::TitleButton> buttons[] = {
        {m_close, layout::TitleButton::Close},
        {m_maximize, layout::TitleButton::Maximize},
        {m_minimize, layout::TitleButton::Minimize}};
    // Each button is placed from the bar's width, so all three stay anchored to the right edge
    // after every resize.
    for (const auto& [button, which] : buttons)
        button->setGeometry(toQRect(layout::titleButton(which, width())));
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qGradient(palette::kTitleBar, QRectF(rect())));
    p.setPen(qColor(palette::kTitleHighlight));
    p.drawLine(0, 1, width(), 1);
    p.setPen(qColor(palette::kDeepBlue));
    p.drawLine(0, height() - 1, width(), height() - 1);
    QIcon icon = window()->windowIcon();
    // A window without an icon of its own shows the application's.
    if (icon.isNull()) icon = QApplication::windowIcon();
    icon.paint(&p, iconRect());
    p.setFont(m_font);
    p.setPen(m_color);
    // The caption runs from 6 pixels right of the icon to 6 pixels left of the minimise button.
    // The width is clamped at zero so that a bar too narrow gives an empty rectangle, and the text
    // is elided to fit.
    const int right = m_minimize->x() - 6;
    const QRect text(iconRect().right() + 6, 0, std::max(0, right - iconRect().right() - 6),
                     height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(m_font).elidedText(m_caption, Qt::ElideRight, text.width()));
}

pellmora::ui::TitlePart TitleBar::partAt(const QPoint& at) const {
    return pellmora::ui::titlePartAt(toPoint(at), layout::titleIcon());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // The move starts only once the pointer has moved with the button down, so a window
    // manager that takes the pointer for the move doesn't swallow a double-click.
    const TitleAction action = m_gestures.press(partAt(event->position().toPoint()),
                                                toPoint(event->globalPosition().toPoint()),
                                                toPoint(window()->frameGeometry().topLeft()));
    // A new press on the icon restarts the timer rather than starting a second one.
    if (action == TitleAction::WaitForSecondClick)
        m_iconClick->start(QApplication::doubleClickInterval());
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const pellmora::ui::Point at = toPoint(event->globalPosition().toPoint());
    const int distance = QApplication::startDragDistance();
    // The gestures report None until the pointer has moved the system's drag distance on either
    // axis.
    const TitleDrag drag = m_gestures.move(at, {distance, distance}, window()->isMaximized());
    if (drag == TitleDrag::None) return;
    // Under Wayland only the compositor can move a window. Elsewhere the window follows
    // the pointer itself, so the grabbed point stays under it: a window manager's move
    // starts from wherever the pointer is when it takes over, the drag distance and any
    // motion still queued behind the point where it was grabbed.
    if (drag == TitleDrag::Start && onlyTheCompositorMovesWindows() && handOverMove(this, *event)) {
        // Ending the gesture once the compositor has the move keeps later move events from also
        // moving the window. If the handover fails, the code falls through and moves the window
        // itself.
        m_gestures.release();
        return;
    }
    const pellmora::ui::Point corner = m_gestures.windowCornerFor(at);
    window()->move(corner.x, corner.y);
}

// Any button's release ends the gesture.
void TitleBar::mouseReleaseEvent(QMouseEvent*) { m_gestures.release(); }

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    switch (m_gestures.doubleClick(partAt(event->position().toPoint()), window()->isMaximized())) {
    case TitleAction::Close:
        // Stops a pending window menu from opening over a window that is closing.
        m_iconClick->stop();
        window()->close();
        return;
    case TitleAction::Restore: window()->showNormal(); return;
    case TitleAction::Maximize: window()->showMaximized(); return;
    default: return;
    }
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::WindowStateChange) updateMaximizeButton();
    // The event is only observed: the base result lets the window still receive it.
    return QWidget::eventFilter(watched, event);
}

void TitleBar::toggleMaximized() {
    QWidget* w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
}

void TitleBar::updateMaximizeButton() {
    // The glyph is drawn anew on each call to match the current state.
    m_maximize->setIcon(buttonIcon(window()->isMaximized() ? Glyph::Restore : Glyph::Maximize));
    m_maximize->setToolTip(window()->isMaximized() ? m_texts.restore : m_texts.maximize);
}

void TitleBar::showWindowMenu() {
    QMenu menu(this);
    QWidget* w = window();
    menu.addAction(m_texts.restore, w, &QWidget::showNormal)
        ->setEnabled(w->isMaximized() || w->isMinimized());
    menu.addAction(m_texts.minimize, w, &QWidget::showMinimized);
    menu.addAction(m_texts.maximize, w, &QWidget::showMaximized)->setEnabled(!w->isMaximized());
    menu.addSeparator();
    menu.addAction(m_texts.close, w, &QWidget::close);
    // The menu lives on this stack frame, so the pointer is cleared as soon as exec returns;
    // windowMenu() is non-null only while the menu is open.
    m_windowMenu = &menu;
    // Opens below the bar's bottom-left corner and blocks until the menu closes.
    menu.exec(mapToGlobal(QPoint(0, height())));
    m_windowMenu = nullptr;
}
