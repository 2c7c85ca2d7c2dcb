#pragma once
#include <QStatusBar>

#include <string>
#include <string_view>

class QTimer;

// The status line: one text across the whole bar, painted elided. Setting it is cheap,
// as the search sets it for every path it handles: the bar repaints at most once a
// frame, showing the text of that moment.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    QString statusText() const;
    // A program's text (a path, a status) as bytes: shown on one line, controls written out.
    // A search sets thousands a second, so the bytes are kept as they come and made into
    // the text shown only when it is painted or asked for.
    void setStatusText(std::string_view bytes);
    void setStatusText(const QString& text);
    // What the bar shows of the text at its present width.
    QString shownText() const;

protected:
    QRect textArea() const { return rect().adjusted(4, 0, -4, 0); }
    void paintEvent(QPaintEvent* event) override;

private:
    void textChanged();

    std::string m_bytes;          // the last text set as bytes
    bool m_fromBytes = false;     // whether the text shown comes from m_bytes
    mutable bool m_stale = false; // m_text not yet made from m_bytes
    mutable QString m_text;
    QTimer* m_frame; // running while a repaint is due
};
