#include "ui/qt/web_browser.h"

#include "ui/qt/skin_colour.h"

#include <QLayout>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace {

// An address the browser accepts: a valid, absolute URL.
QUrl checkedAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        throw std::runtime_error("Invalid address \"" + address.toStdString() + "\"");
    return url;
}

} // namespace

bool TWebBrowser::rendererSandboxAvailable() { return ::geteuid() != 0; }

bool TWebBrowser::unsandboxedLocalPagesForTests() {
    return qEnvironmentVariable("PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES") == "1";
}

bool TWebBrowser::mayLoad(const QUrl& address) {
    return rendererSandboxAvailable() || (unsandboxedLocalPagesForTests() && address.isLocalFile());
}

void TWebBrowser::paintEvent(QPaintEvent*) {
    if (view()) return;
    QPainter painter(this);
    painter.fillRect(rect(), qColor(pellmora::ui::palette::kPaper));
    if (!m_showAddress) return;
    painter.setPen(qColor(pellmora::ui::palette::kPlaceholderText));
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_address);
}

void TWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepOffTheWindowBorder();
}

void TWebBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepOffTheWindowBorder();
}

void TWebBrowser::keepOffTheWindowBorder() {
    if (!layout() || isWindow()) return;
    const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
    const QRect inside = window()->rect().adjusted(1, 1, -1, -1);
    layout()->setContentsMargins(std::max(0, inside.left() - inWindow.left()),
                                 std::max(0, inside.top() - inWindow.top()),
                                 std::max(0, inWindow.right() - inside.right()),
                                 std::max(0, inWindow.bottom() - inside.bottom()));
}

#ifdef PELLMORA_HAS_WEBENGINE
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

namespace {

// The page lives in a native window of its own. A web view composites the whole
// top-level window it sits in through OpenGL; in a window of its own, only the page
// does, and every other repaint of the main window (the status line during a Search)
// stays a cheap raster update instead of a full-window software render where there is
// no GPU. The pane keeps its place in the Tab order; the page itself takes no keys (the
// toolkit can't hand an embedded window the keyboard on X11), its links take clicks.
//
// Two objects would own the page's native window: the page widget, which deletes its
// window with itself, and the container, which deletes the window it embeds unless that
// window is gone first (it holds it by a guarded pointer). EmbeddedPage makes the order
// plain: the page, and its window with it, go first; then the container, empty.
class EmbeddedPage {
public:
    explicit EmbeddedPage(QWidget* pane) : m_page(std::make_unique<QWidget>()) {
        // The view draws through OpenGL only once a page loads, and a window that gets its
        // first such widget is made anew, out of the pane it was embedded in. An idle,
        // hidden OpenGL widget makes the window an OpenGL one from the start.
        (new QOpenGLWidget(m_page.get()))->hide();
        // A widget of no size is never shown, whatever its window does; the pane sizes
        // the window from then on.
        m_page->resize(pane->size());
        m_page->winId();
        m_container = QWidget::createWindowContainer(m_page->windowHandle(), pane);
        m_container->setFocusPolicy(Qt::TabFocus);
    }
    EmbeddedPage(const EmbeddedPage&) = delete;
    EmbeddedPage& operator=(const EmbeddedPage&) = delete;
    ~EmbeddedPage() {
        m_page.reset();
        delete m_container.data();
    }

    QWidget* page() const { return m_page.get(); }
    QWidget* container() const { return m_container; }

private:
    std::unique_ptr<QWidget> m_page; // top level: no parent deletes it
    QPointer<QWidget> m_container;   // the pane's child
};

} // namespace

struct TWebBrowser::Engine {
    std::unique_ptr<EmbeddedPage> embedded; // where the page has a native window of its own
    QWebEngineView* view = nullptr;
    bool loading = false;
};

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent), m_engine(std::make_unique<Engine>()) {
    // Without the renderer's sandbox the pane stays empty: Chromium isn't even started,
    // unless a test asked for its local pages.
    if (!rendererSandboxAvailable() && !unsandboxedLocalPagesForTests()) return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A platform without native child windows (offscreen) keeps the page in the window.
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        m_engine->view = new QWebEngineView(this);
        layout->addWidget(m_engine->view);
        setFocusProxy(m_engine->view);
    } else {
        m_engine->embedded = std::make_unique<EmbeddedPage>(this);
        QWidget* page = m_engine->embedded->page();
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_engine->view = new QWebEngineView(page);
        pageLayout->addWidget(m_engine->view);
        layout->addWidget(m_engine->embedded->container());
        setFocusProxy(m_engine->embedded->container());
    }
    // A page that can't be reached leaves the pane empty, not the browser's error page.
    m_engine->view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_engine->view, &QWebEngineView::loadStarted, this,
            [this] { m_engine->loading = true; });
    connect(m_engine->view, &QWebEngineView::loadFinished, this, [this](bool) {
        m_engine->loading = false;
        emit DocumentComplete(m_engine->view->url().toString());
    });
}

void TWebBrowser::Navigate(const QString& address) {
    const QUrl url = checkedAddress(address);
    m_address = address;
    if (!m_engine->view || !mayLoad(url)) return;
    m_engine->loading = true;
    m_engine->view->load(url);
}

bool TWebBrowser::Busy() const { return m_engine->loading; }

void TWebBrowser::setPageScroll(bool on) {
    if (!m_engine->view) return;
    // A page without a body (not HTML) is left alone.
    const QString value = on ? "" : "hidden";
    m_engine->view->page()->runJavaScript(
        QString("if (document.body) {"
                "  document.body.setAttribute('scroll', '%1');"
                "  document.body.style.overflow = '%2';"
                "  document.documentElement.style.overflow = '%2';"
                "}")
            .arg(on ? "yes" : "no", value));
}

QWidget* TWebBrowser::view() const { return m_engine->view; }

#else

struct TWebBrowser::Engine {};

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent), m_showAddress(true) {}

void TWebBrowser::Navigate(const QString& address) {
    checkedAddress(address);
    m_address = address;
    update();
}

bool TWebBrowser::Busy() const { return false; }
void TWebBrowser::setPageScroll(bool) {}
QWidget* TWebBrowser::view() const { return nullptr; }

#endif

// The engine, and with it the page's own window, goes before the pane's children (the
// container among them), whatever order the members would give.
TWebBrowser::~TWebBrowser() { m_engine.reset(); }
