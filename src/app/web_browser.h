/*
 * Declares a widget that holds one address set by Navigate, readable through address, with a
 * DocumentComplete signal for listeners.
 */
#pragma once
// The product page pane's browser.
#include <QWidget>

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    void Navigate(const QString& address);
    QString address() const { return m_address; }

signals:
    void DocumentComplete(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_address;
};
