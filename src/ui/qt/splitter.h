#pragma once
#include <QWidget>

// The bar the user drags to resize the control on its left. The window decides what a
// drag makes of that control (the layout's snap); the bar only reports where it ended.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent = nullptr);

signals:
    // A drag ended with the bar's left edge at `left` in its parent.
    void moved(int left);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_line = nullptr;
    int m_pressX = 0;
};
