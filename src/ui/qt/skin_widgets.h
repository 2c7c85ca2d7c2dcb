#pragma once
// The window's component kinds: small Qt widgets standing for the skinned controls.
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include <vector>

class QMenu;
class QTimer;
class TitleBar;

// Lays out its children the way the window description aligns them: "top" ones stack
// down from the top, "bottom" ones up from the bottom, "left" ones rightwards, and the
// "client" one takes what remains. Children without alignment keep their place.
class AlignedPanel : public QWidget {
    Q_OBJECT
public:
    explicit AlignedPanel(QWidget* parent = nullptr);
    void realign();

protected:
    virtual QRect clientArea() const { return rect(); }
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    std::vector<QWidget*> m_topOrder, m_bottomOrder, m_leftOrder;
};

// The skin frame: fills the frameless window, draws its title bar and 1-pixel black
// border, lets the window be resized from its edges, and carries the language menu as
// the context menu of every control that has none of its own.
class TsuiForm : public AlignedPanel {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TsuiForm(QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    QFont titleFont() const;
    QColor titleColor() const;
    // A font given at design keeps its own colour; one handed over from the window
    // brings the window's text colour.
    void setTitleFont(const QFont& font, const QColor& color);
    void setTitleFont(const QFont& font);
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    TitleBar* titleBar() const { return m_titleBar; }

    static constexpr int kTitleHeight = 29;

protected:
    QRect clientArea() const override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TitleBar* m_titleBar;
    QWidget* m_border;
    std::vector<QWidget*> m_grips;
    QMenu* m_popupMenu = nullptr;
};

class TsuiImagePanel : public AlignedPanel {
    Q_OBJECT
public:
    using AlignedPanel::AlignedPanel;
};

class TsuiButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

class TsuiTabSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Shows one page at a time and enables only the page it shows.
class TsuiPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TsuiPageControl(QWidget* parent = nullptr);

private:
    void enableShownPage();
};

// The bar the user drags to resize the control on its left; the control snaps shut at
// 30 pixels or less and can be dragged out again.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);
    void setControl(QWidget* control) { m_control = control; }
    static constexpr int kMinSize = 30;
    // Gives the control `width`, as a drag ending there would.
    void moveTo(int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_control = nullptr;
    QWidget* m_line = nullptr;
    int m_pressX = 0;
};

// The status line: one text across the whole bar, painted elided. Setting it is cheap,
// as the search sets it for every path it handles: the bar repaints at most once a
// frame, showing the text of that moment.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    QString statusText() const { return m_text; }
    void setStatusText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QTimer* m_frame; // running while a repaint is due
};
