/*
 * Builds the frame of a frameless window: a title bar, a border overlay and eight resize grips,
 * all children of the form and placed again on every resize. On each resize the border and then
 * the grips are raised above the other children, and after them every direct TSplitter child.
 * Colours come from the shared palette and the title bar's rectangle from the shared window
 * layout. A grip drag is either handed to the compositor or carried out by the grip itself, which
 * resizes the window from the geometry saved at the press.
 */
#include "ui/qt/skin_form.h"

#include "ui/qt/layout_rect.h"
#include "ui/qt/skin_colour.h"
#include "ui/qt/splitter.h"
#include "ui/qt/system_drag.h"
#include "ui/qt/title_bar.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

// The 1-pixel black border, drawn above the controls so they keep their full size.
class BorderOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Drawing a rectangle one pixel smaller keeps its right and bottom lines inside the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(qColor(pellmora::ui::palette::kInk));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A thin strip along one edge of the frameless window that resizes it when dragged.
class ResizeGrip : public QWidget {
public:
    ResizeGrip(QWidget* parent, Qt::Edges edges) : QWidget(parent), m_edges(edges) {
        // A corner grip has one horizontal and one vertical edge; top-left and bottom-right get
        // the falling diagonal cursor, the other two the rising one.
        const bool corner =
            (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        if (corner) {
            setCursor(
                (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                    ? Qt::SizeFDiagCursor
                    : Qt::SizeBDiagCursor);
        } else {
            setCursor(edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor
                                                             : Qt::SizeVerCursor);
        }
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    // Under Wayland only the compositor can resize a window. Elsewhere the window follows
    // the pointer itself, so the grabbed edge stays under it: a window manager's resize
    // starts from wherever the pointer is when it takes over, behind any motion queued.
    void mousePressEvent(QMouseEvent* event) override {
        // Cleared first, so an ignored press, or one the compositor took over, leaves no drag for
        // mouseMoveEvent to follow.
        m_pressed = false;
        if (event->button() != Qt::LeftButton || window()->isMaximized()) return;
        // When the handover reports failure, the grip goes on to resize the window itself.
        if (onlyTheCompositorMovesWindows() && handOverResize(this, *event, m_edges)) return;
        m_pressed = true;
        m_pressPos = event->globalPosition().toPoint();
        m_pressGeometry = window()->geometry();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton)) return;
        // Offsets are measured from the press, in global coordinates, against the geometry saved
        // then, so small errors of earlier moves don't add up.
        const QPoint by = event->globalPosition().toPoint() - m_pressPos;
        const QSize least = window()->minimumSize();
        QRect g = m_pressGeometry;
        // Each moved edge stops where the window would get smaller than its minimum size: a
        // 300-wide window at x 100 (right 399) with minimum width 200, dragged on the left by
        // +150, gets left min(250, 400 - 200) = 200, so its width is 200.
        if (m_edges & Qt::LeftEdge)
            g.setLeft(std::min(g.left() + by.x(), g.right() + 1 - least.width()));
        if (m_edges & Qt::RightEdge)
            g.setRight(std::max(g.right() + by.x(), g.left() - 1 + least.width()));
        if (m_edges & Qt::TopEdge)
            g.setTop(std::min(g.top() + by.y(), g.bottom() + 1 - least.height()));
        if (m_edges & Qt::BottomEdge)
            g.setBottom(std::max(g.bottom() + by.y(), g.top() - 1 + least.height()));
        // Position and size change in one call, so a left or top drag keeps the opposite edge
        // where it was.
        window()->setGeometry(g);
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_pressed = false; }

private:
    Qt::Edges m_edges;
    bool m_pressed = false;
    QPoint m_pressPos;
    QRect m_pressGeometry;
};

constexpr int kGrip = pellmora::ui::layout::kGripWidth;

} // namespace

TsuiForm::TsuiForm(QWidget* parent)
    : QWidget(parent), m_titleBar(new TitleBar(this)), m_border(new BorderOverlay(this)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qColor(pellmora::ui::palette::kFrame));
    setPalette(p);
    // Mouse events pass through the border to the grips and controls under it, although it covers
    // the whole form.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Four edge strips, then four corner squares; since resizeEvent raises them in this order,
    // corners end up above the edges they overlap.
    for (Qt::Edges edges :
         {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
          Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
          Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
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
    // Takes the text colour from the palette of the top-level window, not from the form's own.
    setTitleFont(font, window()->palette().color(QPalette::WindowText));
}

void TsuiForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_titleBar->setGeometry(
        toQRect(pellmora::ui::layout::frameRegions({width(), height()}).titleBar));
    m_border->setGeometry(rect());
    // Raised on every resize, so it stays above any control added to the form since.
    m_border->raise();
    const int w = width(), h = height();
    for (QWidget* grip : m_grips) {
        const Qt::Edges e = static_cast<ResizeGrip*>(grip)->edges();
        // Right and bottom grips start kGrip pixels in from the far edge, and a side strip spans
        // the whole length of its side; corner grips are squares twice kGrip wide, starting at the
        // same x and y.
        const int x = e & Qt::RightEdge ? w - kGrip : 0;
        const int y = e & Qt::BottomEdge ? h - kGrip : 0;
        const int gw = e & (Qt::LeftEdge | Qt::RightEdge) ? kGrip : w;
        const int gh = e & (Qt::TopEdge | Qt::BottomEdge) ? kGrip : h;
        const bool corner =
            (e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge));
        grip->setGeometry(x, y, corner ? 2 * kGrip : gw, corner ? 2 * kGrip : gh);
        // Each grip is raised after the border, so along the edges the grips, not the border,
        // receive the pointer's presses.
        grip->raise();
    }
    // A splitter whose control is shut lies on the left edge: there it wins over the
    // resize grip, so the pages can be dragged out again.
    for (TSplitter* splitter : findChildren<TSplitter*>(Qt::FindDirectChildrenOnly))
        splitter->raise();
}

void TsuiForm::contextMenuEvent(QContextMenuEvent* event) {
    // Without a popup menu the event goes to QWidget's handler; otherwise the menu opens at the
    // pointer, and accepting the event keeps it from going further up.
    if (!m_popupMenu) return QWidget::contextMenuEvent(event);
    m_popupMenu->popup(event->globalPos());
    event->accept();
}
