#pragma once
// The product page pane's browser: Qt WebEngine where the build has it, a plain pane
// showing the address otherwise.
#include <QWidget>

#include <memory>

class QUrl;

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    // Starts loading address; throws std::runtime_error when the request is refused
    // (an address that is no valid URL).
    void Navigate(const QString& address);
    QString address() const { return m_address; }
    // True while a page is loading.
    bool Busy() const;
    // Turns the page's scroll bars off.
    void setPageScroll(bool on);
    // A view that renders pages, or nothing in a build without one or where the
    // renderer's sandbox can't run.
    QWidget* view() const;

    // Chromium's renderer sandbox can't run as root; no page loads without it.
    static bool rendererSandboxAvailable();
    // Set only by tests (PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES=1): without the sandbox,
    // pages from local files still load.
    static bool unsandboxedLocalPagesForTests();
    // Whether the pane may load address at all.
    static bool mayLoad(const QUrl& address);

signals:
    void DocumentComplete(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The page's own window lies above everything the main window draws: it stays inside
    // the window's 1-pixel border, which the skin frame draws over the controls.
    void keepOffTheWindowBorder();

    struct Engine;
    bool m_showAddress = false; // the plain pane of a build without a browser
    std::unique_ptr<Engine> m_engine;
    QString m_address;
};
