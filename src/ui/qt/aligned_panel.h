#pragma once
// Panels that lay out their children by the window description's alignment.
#include <QWidget>

#include <vector>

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

class TsuiImagePanel : public AlignedPanel {
    Q_OBJECT
public:
    using AlignedPanel::AlignedPanel;
};
