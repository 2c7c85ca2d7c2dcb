#pragma once
// The skin frame's title bar: the application icon at the left (click for the window
// menu, double-click to close), the caption, and minimise, maximise and close buttons
// from the right. Dragging moves the window, double-clicking maximises and restores.
#include "ui/qt/skin_colour.h"
#include "ui/title_gestures.h"

#include <QWidget>

class QMenu;
class QTimer;
class QToolButton;

class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setCaptionFont(const QFont& font, const QColor& color);
    QFont captionFont() const { return m_font; }
    QColor captionColor() const { return m_color; }

    QToolButton* closeButton() const { return m_close; }
    QToolButton* maximizeButton() const { return m_maximize; }
    QToolButton* minimizeButton() const { return m_minimize; }
    QRect iconRect() const;

    // The words of the window menu and the buttons' tips, in the window's language.
    struct Texts {
        QString restore, minimize, maximize, close;
    };
    void setTexts(const Texts& texts);
    const Texts& texts() const { return m_texts; }
    // The window menu, built afresh each time it opens; nullptr while it is shut.
    QMenu* windowMenu() const { return m_windowMenu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleMaximized();
    pellmora::ui::TitlePart partAt(const QPoint& at) const;
    void showWindowMenu();
    void updateMaximizeButton();

    Texts m_texts{"Restore", "Minimize", "Maximize", "Close"};
    QMenu* m_windowMenu = nullptr;
    QString m_caption;
    QFont m_font;
    QColor m_color = qColor(pellmora::ui::palette::kCaption);
    QToolButton* m_minimize;
    QToolButton* m_maximize;
    QToolButton* m_close;
    QTimer* m_iconClick; // running between a click on the icon and its window menu
    pellmora::ui::TitleGestures m_gestures;
};
