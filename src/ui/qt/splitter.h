#pragma once
#include <QWidget>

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
