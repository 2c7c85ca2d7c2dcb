#pragma once
#include <QWidget>

#include <vector>

class QMenu;
class TitleBar;

// The skin frame: fills the frameless window, draws its title bar and 1-pixel black
// border, lets the window be resized from its edges, and carries the language menu as
// the context menu of every control that has none of its own. The window places the
// controls inside it.
class TsuiForm : public QWidget {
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TitleBar* m_titleBar;
    QWidget* m_border;
    std::vector<QWidget*> m_grips;
    QMenu* m_popupMenu = nullptr;
};
