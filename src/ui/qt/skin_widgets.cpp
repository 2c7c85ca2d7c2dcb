/*
 * Lays out child widgets by their align property, and builds the skin frame, the page control, the
 * splitter and the status bar on that. AlignedPanel stacks top, bottom and left children along the
 * sides of its client area and gives client children the rest, on every resize and whenever a
 * child is polished. TsuiForm is such a panel whose client area starts below the title bar, with
 * its border and grips raised above the aligned controls. TSplitter sets the width of its control
 * m_control and then asks its parent panel to realign, and TStatusBar stores each text at once but
 * repaints it only when a single-shot timer fires.
 */
#include "ui/qt/skin_widgets.h"

#include "ui/qt/title_bar.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariant>
#include <QWindow>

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
    // A child is placed as soon as it is polished, so a newly added child gets its place without
    // waiting for a resize.
    if (event->type() == QEvent::ChildPolished) realign();
}

void AlignedPanel::realign() {
    std::vector<QWidget*> top, bottom, left, client;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Windows, hidden children and children with no matching align value keep the geometry
        // they have.
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        const QString align = widget->property("align").toString();
        if (align == "top") top.push_back(widget);
        else if (align == "bottom") bottom.push_back(widget);
        else if (align == "left") left.push_back(widget);
        else if (align == "client") client.push_back(widget);
    }
    // Controls of one alignment stack in the order of their positions, and keep that
    // order afterwards, so a control shrunk to nothing stays on its side of the others.
    auto ordered = [](std::vector<QWidget*>& now, std::vector<QWidget*>& last, auto before) {
        // While the same set of widgets is aligned, the saved order is reused whatever their
        // positions now; only a change in the set sorts them again.
        if (std::is_permutation(now.begin(), now.end(), last.begin(), last.end())) {
            now = last;
            return;
        }
        // A stable sort keeps the children's list order among widgets at the same coordinate.
        std::stable_sort(now.begin(), now.end(), before);
        last = now;
    };
    auto byY = [](QWidget* a, QWidget* b) { return a->y() < b->y(); };
    ordered(top, m_topOrder, byY);
    // Bottom controls sort by descending y, so the lowest is placed first, against the bottom
    // edge.
    ordered(bottom, m_bottomOrder, [&](QWidget* a, QWidget* b) { return byY(b, a); });
    ordered(left, m_leftOrder, [](QWidget* a, QWidget* b) { return a->x() < b->x(); });

    // The area still free starts as clientArea() and shrinks as each side takes its share.
    QRect area = clientArea();
    for (QWidget* w : top) {
        // Top controls keep their heights and take the full width, each below the one before.
        w->setGeometry(area.left(), area.top(), area.width(), w->height());
        area.setTop(area.top() + w->height());
    }
    // Bottom controls get only what the top ones leave: in a window too low for both
    // they slip below its edge rather than cover the top ones.
    for (QWidget* w : bottom) {
        // With the free area from y 20 to 99, a 30-high control gets y = max(20, 70) = 70 and the
        // area ends at 69; a 100-high one gets y 20, reaching below 99, and the area's height
        // becomes 0.
        const int y = std::max(area.top(), area.bottom() + 1 - w->height());
        w->setGeometry(area.left(), y, area.width(), w->height());
        area.setBottom(y - 1);
    }
    for (QWidget* w : left) {
        // Left controls keep their widths and take the remaining height, clamped at 0 when top
        // controls have used more than the whole area.
        w->setGeometry(area.left(), area.top(), w->width(), std::max(0, area.height()));
        area.setLeft(area.left() + w->width());
    }
    // Every client control gets the same remaining rectangle, so several of them overlap.
    for (QWidget* w : client) w->setGeometry(area);
}

// --- TsuiForm --------------------------------------------------------------------------

namespace {

// The 1-pixel black border, drawn above the controls so they keep their full size.
class BorderOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        // Drawing a rectangle one pixel smaller keeps its right and bottom lines inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A thin strip along one edge of the frameless window that resizes it when dragged.
class ResizeGrip : public QWidget {
public:
    ResizeGrip(QWidget* parent, Qt::Edges edges) : QWidget(parent), m_edges(edges) {
        // A corner grip has one horizontal and one vertical edge; top-left and bottom-right get
        // the falling diagonal cursor, the other two the rising one.
        const bool corner = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        if (corner) {
            setCursor((edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        } else {
            setCursor(edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        }
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || window()->isMaximized()) return;
        // The resize is left to the window system through startSystemResize; if the window has no
        // native handle yet, the press does nothing.
        if (QWindow* handle = window()->windowHandle()) handle->startSystemResize(m_edges);
    }

private:
    Qt::Edges m_edges;
};

// Grip thickness in pixels; corner grips are squares twice as wide.
constexpr int kGrip = 3;

} // namespace

TsuiForm::TsuiForm(QWidget* parent)
    : AlignedPanel(parent), m_titleBar(new TitleBar(this)), m_border(new BorderOverlay(this)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    setPalette(p);
    // Mouse events pass through the border to the grips and controls under it.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge,
                            Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::LeftEdge,
                            Qt::BottomEdge | Qt::RightEdge})
        m_grips.push_back(new ResizeGrip(this, edges));
}

QString TsuiForm::caption() const { return m_titleBar->caption(); }
void TsuiForm::setCaption(const QString& caption) { m_titleBar->setCaption(caption); }
QFont TsuiForm::titleFont() const { return m_titleBar->captionFont(); }
QColor TsuiForm::titleColor() const { return m_titleBar->captionColor(); }

void TsuiForm::setTitleFont(const QFont& font, const QColor& color) {
    m_titleBar->setCaptionFont(font, color);
}

void TsuiForm::setTitleFont(const QFont& font) {
    setTitleFont(font, window()->palette().color(QPalette::WindowText));
}

QRect TsuiForm::clientArea() const {
    // Aligned controls get the form minus the kTitleHeight pixels of the title bar at the top.
    return rect().adjusted(0, kTitleHeight, 0, 0);
}

void TsuiForm::resizeEvent(QResizeEvent* event) {
    // The base handler realigns the controls first; the title bar, the border and the grips are
    // then placed and raised above them.
    AlignedPanel::resizeEvent(event);
    m_titleBar->setGeometry(0, 0, width(), kTitleHeight);
    m_border->setGeometry(rect());
    m_border->raise();
    const int w = width(), h = height();
    for (QWidget* grip : m_grips) {
        const Qt::Edges e = static_cast<ResizeGrip*>(grip)->edges();
        // Right and bottom grips start kGrip pixels in from the far edge, side strips span their
        // whole side, and corners are squares twice kGrip wide.
        const int x = e & Qt::RightEdge ? w - kGrip : 0;
        const int y = e & Qt::BottomEdge ? h - kGrip : 0;
        const int gw = e & (Qt::LeftEdge | Qt::RightEdge) ? kGrip : w;
        const int gh = e & (Qt::TopEdge | Qt::BottomEdge) ? kGrip : h;
        const bool corner = (e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge));
        grip->setGeometry(x, y, corner ? 2 * kGrip : gw, corner ? 2 * kGrip : gh);
        grip->raise();
    }
    // A splitter whose control is shut lies on the left edge: there it wins over the
    // resize grip, so the pages can be dragged out again.
    for (TSplitter* splitter : findChildren<TSplitter*>(Qt::FindDirectChildrenOnly)) splitter->raise();
}

void TsuiForm::contextMenuEvent(QContextMenuEvent* event) {
    // Without a popup menu the event goes to QWidget's handler; otherwise the menu opens at the
    // pointer and the accepted event goes no further.
    if (!m_popupMenu) return QWidget::contextMenuEvent(event);
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

// --- TsuiPageControl --------------------------------------------------------------------

TsuiPageControl::TsuiPageControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &TsuiPageControl::enableShownPage);
}

void TsuiPageControl::enableShownPage() {
    // Runs on every change of the current page; every page other than the shown one is disabled.
    for (int i = 0; i < count(); ++i) widget(i)->setEnabled(i == currentIndex());
}

// --- TSplitter ----------------------------------------------------------------------------

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitHCursor);
}

// Sets the control's width to the requested width, clamped so the splitter and kMinSize pixels
// still fit on its right, then realigns the parent if it is an AlignedPanel.
void TSplitter::moveTo(int width) {
    if (!m_control) return;
    auto* panel = qobject_cast<AlignedPanel*>(parentWidget());
    // Leave the client control on the right at least the minimum.
    const int room = parentWidget()->width() - m_control->x() - this->width() - kMinSize;
    // When the parent is too narrow, room is taken as 0, which shuts the control instead of giving
    // it a negative width.
    width = std::clamp(width, 0, std::max(0, room));
    // Widths of kMinSize or less become 0, so the control is either shut or more than kMinSize
    // wide.
    if (width <= kMinSize) width = 0;
    m_control->resize(width, m_control->height());
    if (panel) panel->realign();
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The pointer's offset inside the splitter is kept, so the line and the new edge don't jump by
    // that offset.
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
    // The line moves only sideways and never left of the control's left edge.
    m_line->move(std::max(m_control ? m_control->x() : 0, x), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_line || !m_control) return;
    delete m_line;
    m_line = nullptr;
    const int x = mapToParent(event->position().toPoint()).x() - m_pressX;
    // The new width is the release position less the press offset, measured from the control's
    // left edge; moveTo clamps it.
    moveTo(x - m_control->x());
}

// --- TStatusBar -----------------------------------------------------------------------------

namespace {
constexpr int kFrameMs = 16; // about the screen's refresh rate
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), m_frame(new QTimer(this)) {
    setSizeGripEnabled(false);
    m_frame->setSingleShot(true);
    m_frame->setInterval(kFrameMs);
    // Each timeout repaints the whole bar once, with the latest text at that moment.
    connect(m_frame, &QTimer::timeout, this, [this] { update(); });
}

// Only stores the text; it shows at most kFrameMs after the first change since the last repaint,
// and every change in between is folded into that one repaint.
void TStatusBar::setStatusText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // A search sets thousands of texts a second; painting each would cost far more than
    // the search itself, and no screen could show them.
    if (!m_frame->isActive()) m_frame->start();
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    // The text is drawn 4 pixels in from each side, and when it is too wide it is shortened in the
    // middle, so its start and end both stay visible.
    const QRect area = rect().adjusted(4, 0, -4, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideMiddle, area.width()));
}
