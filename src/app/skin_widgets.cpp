/*
 * Widgets for a skinned window. AlignedPanel lays out its visible children by their "align"
 * property: top and bottom strips take the full width, left strips take the remaining height, and
 * client children fill what is left, redone on every resize and child polish. TsuiForm is such a
 * panel whose client area starts below a painted gradient title bar, with an optional popup menu.
 * TSplitter resizes its control by dragging a temporary line and then asks its AlignedPanel parent
 * to realign. TsuiPageControl enables only the shown tab's page, and TStatusBar paints one
 * middle-elided status text.
 */
#include "app/skin_widgets.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <vector>

// --- AlignedPanel --------------------------------------------------------------------

AlignedPanel::AlignedPanel(QWidget* parent) : QWidget(parent) {}

void AlignedPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realign();
}

void AlignedPanel::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // A new child is placed once it is polished, not merely when it is added.
    if (event->type() == QEvent::ChildPolished) realign();
}

void AlignedPanel::realign() {
    std::vector<QWidget*> top, bottom, left, client;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Windows and hidden children take up no room; children without a known "align" value are
        // left where they are.
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        const QString align = widget->property("align").toString();
        if (align == "top") top.push_back(widget);
        else if (align == "bottom") bottom.push_back(widget);
        else if (align == "left") left.push_back(widget);
        else if (align == "client") client.push_back(widget);
    }
    // Controls of one alignment stack in the order of their design positions.
    auto byY = [](QWidget* a, QWidget* b) { return a->y() < b->y(); };
    std::stable_sort(top.begin(), top.end(), byY);
    // Bottom strips are sorted from lowest to highest, so the lowest one takes the bottom edge
    // first.
    std::stable_sort(bottom.begin(), bottom.end(), [&](QWidget* a, QWidget* b) { return byY(b, a); });
    std::stable_sort(left.begin(), left.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });

    QRect area = clientArea();
    for (QWidget* w : top) {
        w->setGeometry(area.left(), area.top(), area.width(), w->height());
        // Each top strip shrinks the remaining area from above.
        area.setTop(area.top() + w->height());
    }
    for (QWidget* w : bottom) {
        // QRect::bottom() is top + height - 1, hence the +1: if the area's bottom is 99, a strip
        // 20 high lands at y 80 and covers 80 to 99, and the area's bottom becomes 79.
        w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
        area.setBottom(area.bottom() - w->height());
    }
    for (QWidget* w : left) {
        // Top and bottom strips can use up more than the height, leaving the area negative; left
        // strips then get zero height.
        w->setGeometry(area.left(), area.top(), w->width(), std::max(0, area.height()));
        area.setLeft(area.left() + w->width());
    }
    // Every client child gets the same leftover rectangle, so several of them overlap.
    for (QWidget* w : client) w->setGeometry(area);
}

// --- TsuiForm --------------------------------------------------------------------------

TsuiForm::TsuiForm(QWidget* parent) : AlignedPanel(parent) {
    // The light grey set in the palette fills the client area behind the children.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    setPalette(p);
}

void TsuiForm::setCaption(const QString& caption) {
    m_caption = caption;
    // Only the title strip shows the caption, so only it is repainted.
    update(0, 0, width(), kTitleHeight);
}

void TsuiForm::setTitleFont(const QFont& font) {
    m_titleFont = font;
    // A font handed over from the window brings the window's colour and style.
    m_titleColor = palette().color(QPalette::WindowText);
    update(0, 0, width(), kTitleHeight);
}

QRect TsuiForm::clientArea() const {
    // AlignedPanel::realign starts from this, so aligned children sit below the title bar.
    return rect().adjusted(0, kTitleHeight, 0, 0);
}

void TsuiForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bar(0, 0, width(), kTitleHeight);
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, QColor(0x3A, 0x6E, 0xC2));
    gradient.setColorAt(1, QColor(0x1C, 0x3F, 0x8C));
    painter.fillRect(bar, gradient);
    painter.setFont(m_titleFont);
    painter.setPen(m_titleColor);
    painter.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TsuiForm::contextMenuEvent(QContextMenuEvent* event) {
    // Without a menu, the event takes its default handling.
    if (!m_popupMenu) return QWidget::contextMenuEvent(event);
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

// --- TsuiPageControl --------------------------------------------------------------------

TsuiPageControl::TsuiPageControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &TsuiPageControl::enableShownPage);
}

void TsuiPageControl::enableShownPage() {
    // Every page other than the shown one is disabled.
    for (int i = 0; i < count(); ++i) widget(i)->setEnabled(i == currentIndex());
}

// --- TSplitter ----------------------------------------------------------------------------

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
}

void TSplitter::moveTo(int width) {
    if (!m_control) return;
    auto* panel = qobject_cast<AlignedPanel*>(parentWidget());
    // Leave the client control on the right at least the minimum.
    const int room = parentWidget()->width() - m_control->x() - this->width() - kMinSize;
    width = std::clamp(width, 0, std::max(0, room));
    // Any width up to kMinSize collapses the control to zero width.
    if (width <= kMinSize) width = 0;
    m_control->resize(width, m_control->height());
    // Realigning moves the splitter and the client area to follow the new width.
    if (panel) panel->realign();
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The grab offset within the splitter is subtracted later, so the line keeps the pointer at
    // the same place on it.
    m_pressX = event->position().toPoint().x();
    // A hatched line follows the pointer; the resize happens on release.
    m_line = new QWidget(parentWidget());
    m_line->setGeometry(geometry());
    m_line->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #555, stop:0.5 #aaa, stop:1 #555);");
    m_line->show();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!m_line) return;
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    // The line can't be dragged left of the control's left edge.
    m_line->move(std::max(m_control ? m_control->x() : 0, x), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_line || !m_control) return;
    delete m_line;
    m_line = nullptr;
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    // The release position minus the control's left edge is its new width, which moveTo clamps.
    moveTo(x - m_control->x());
}

// --- TStatusBar -----------------------------------------------------------------------------

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

void TStatusBar::setStatusText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    update();
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    const QRect area = rect().adjusted(4, 0, -4, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideMiddle, area.width()));
}
