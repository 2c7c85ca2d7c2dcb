#pragma once
#include <QStatusBar>

class QTimer;

// The status line: one text across the whole bar, painted elided. Setting it is cheap,
// as the search sets it for every path it handles: the bar repaints at most once a
// frame, showing the text of that moment.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    QString statusText() const { return m_text; }
    void setStatusText(const QString& text);
    // What the bar shows of the text at its present width.
    QString shownText() const;

protected:
    QRect textArea() const { return rect().adjusted(4, 0, -4, 0); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QTimer* m_frame; // running while a repaint is due
};
