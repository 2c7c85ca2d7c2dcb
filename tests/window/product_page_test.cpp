// The product page pane, with the real browser. No request leaves this machine: the
// tests' browser profile blocks every address but local files and the loopback.
#include "page_script.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "lang/language.h"
#include "lang/settings_store.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"
#include "ui/qt/web_browser.h"

#include <QAction>
#include <QProcess>
#include <QScreen>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>

using namespace pellmora;

namespace {

class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const bool local = url.isLocalFile() || url.scheme() == "data" || url.scheme() == "qrc" ||
                           url.host() == "127.0.0.1" || url.host() == "localhost";
        if (!local) info.block(true);
    }
};

const pellmora::test::RegisterWindowTestSetup installBlocker([] {
    static LocalOnly blocker;
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&blocker);
});

// Shows w and loads a local page of html into its pane; false if it never finished.
bool showWithLocalPage(TFTamrix& w, test::TempTree& site, const char* html) {
    site.makeFile("index.html", html);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    QSignalSpy complete(w.WebBrowser2, &TWebBrowser::DocumentComplete);
    w.WebBrowser2->Navigate(
        QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString());
    return complete.wait(15000);
}

// A page of one colour, pure green, edge to edge: easy to tell from the window on screen.
const char* const kGreenPage = "<html><body style='margin:0;background:#00ff00'></body></html>";

// Where the product pane lies in the window.
QRect paneIn(const TFTamrix& w) {
    return {w.WebBrowser2->mapTo(&w, QPoint(0, 0)), w.WebBrowser2->size()};
}

} // namespace

class ProductPageTest : public QObject {
    Q_OBJECT
private slots:
    void paneKeepsTheStartLanguagesPageAfterASwitch();
    void scrollBarsGoOffOnceLoadingEnds();
    void pageFollowsTheFoundListInTheTabOrder();
    void pageShowsInThePane();
    void windowBorderStaysDrawnOverThePage();
    void windowGoesWithItsPageAtAnyPoint_data();
    void windowGoesWithItsPageAtAnyPoint();
};

void ProductPageTest::paneKeepsTheStartLanguagesPageAfterASwitch() {
    test::WindowSandbox sandbox;
    lang::WriteRegString("BeginStr", "10000", "SOFTWARE\\Microsoft\\IEX");
    TFTamrix w;
    QVERIFY(w.WebBrowser2->address().endsWith("/pro/htm.htm?id=44&name=Tamrix&L=cn"));
    w.English1->trigger();
    QVERIFY(w.WebBrowser2->address().endsWith("&L=cn"));
}

void ProductPageTest::scrollBarsGoOffOnceLoadingEnds() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    site.makeFile("frame.html", "<html><body style='height:3000px'>frame</body></html>");
    site.makeFile("index.html",
                  "<html><body style='height:3000px'><iframe src='frame.html'></iframe>"
                  "<p>Pellmora</p></body></html>");
    TFTamrix w;
    w.show();
    auto* view = qobject_cast<QWebEngineView*>(w.WebBrowser2->view());
    QVERIFY(view);
    QSignalSpy complete(w.WebBrowser2, &TWebBrowser::DocumentComplete);
    w.WebBrowser2->Navigate(
        QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString());
    QVERIFY(w.WebBrowser2->Busy());
    QVERIFY(complete.wait(15000));
    QVERIFY(!w.WebBrowser2->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(
        test::evaluate(view, "getComputedStyle(document.documentElement).overflow").toString(),
        QString("hidden"), 5000);
    QCOMPARE(test::evaluate(view, "document.body.getAttribute('scroll')").toString(),
             QString("no"));
}

// The page sits in a window of its own inside the pane, which keeps its place in the Tab
// order: from the found list to the pane, then on to the page control. Real key presses
// from the X server, as a user's.
void ProductPageTest::pageFollowsTheFoundListInTheTabOrder() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    TFTamrix w;
    QVERIFY(showWithLocalPage(w, site, "<html><body><p>Pellmora</p></body></html>"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const auto reaches = [](const QWidget* holder, const char* after) {
        const QWidget* focus = nullptr;
        if (QTest::qWaitFor([&] {
                focus = QApplication::focusWidget();
                return focus && (holder == focus || holder->isAncestorOf(focus));
            }))
            return true;
        qWarning("after %s, the focus is on %s", after,
                 focus ? focus->metaObject()->className() : "nothing");
        return false;
    };
    const auto tab = [] { return QProcess::execute("xdotool", {"key", "Tab"}) == 0; };
    w.suiCheckListBox1->setFocus();
    QVERIFY(reaches(w.suiCheckListBox1, "focusing the found list"));
    QVERIFY(tab());
    QVERIFY(reaches(w.WebBrowser2, "Tab from the found list"));
    QVERIFY(tab());
    QVERIFY(reaches(w.suiPageControl1, "Tab from the pane"));
}

// Read back from the screen: the page's own window must be on it, inside the pane.
void ProductPageTest::pageShowsInThePane() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    TFTamrix w;
    QVERIFY(showWithLocalPage(w, site, kGreenPage));
    const QRect pane = paneIn(w);
    const auto greenShare = [&] {
        const QImage shot = w.screen()->grabWindow(w.winId()).toImage().copy(pane);
        int green = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) green += shot.pixel(x, y) == qRgb(0, 255, 0);
        return shot.isNull() ? 0.0 : double(green) / (shot.width() * shot.height());
    };
    QTRY_VERIFY_WITH_TIMEOUT(greenShare() > 0.9, 10000);
}

// The pane spans the window's width; the page's own window, which lies above all the main
// window draws, leaves the window's 1-pixel black border showing beside it.
void ProductPageTest::windowBorderStaysDrawnOverThePage() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    TFTamrix w;
    QVERIFY(showWithLocalPage(w, site, kGreenPage));
    const QRect pane = paneIn(w);
    QCOMPARE(pane.left(), 0);
    QCOMPARE(pane.right(), w.width() - 1);
    const auto edges = [&] {
        const QImage shot = w.screen()->grabWindow(w.winId()).toImage();
        for (int y = pane.top(); y <= pane.bottom(); ++y)
            for (int x : {0, 1, w.width() - 2, w.width() - 1}) {
                const bool border = x == 0 || x == w.width() - 1;
                if (shot.pixel(x, y) != (border ? qRgb(0, 0, 0) : qRgb(0, 255, 0)))
                    return QString("(%1, %2) is %3")
                        .arg(x)
                        .arg(y)
                        .arg(QColor(shot.pixel(x, y)).name());
            }
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(edges(), QString(), 10000);
}

// A window closed while its page loads, or once it has loaded, takes its page with it and
// leaves nothing that runs later on freed memory: made and destroyed again and again (under
// the address sanitizer in CI), then one more window still loads and shows its page.
void ProductPageTest::windowGoesWithItsPageAtAnyPoint_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("waitForTheLoad");
    QTest::newRow("never shown, while it loads") << false << false;
    QTest::newRow("shown, while it loads") << true << false;
    QTest::newRow("shown, once loaded") << true << true;
}

void ProductPageTest::windowGoesWithItsPageAtAnyPoint() {
    QFETCH(bool, shown);
    QFETCH(bool, waitForTheLoad);
    test::WindowSandbox sandbox;
    test::TempTree site;
    // The script holds the load open for a while.
    site.makeFile("index.html", "<html><body><p>Pellmora</p><script>"
                                "const end = Date.now() + 300; while (Date.now() < end) {}"
                                "</script></body></html>");
    const QString address =
        QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString();
    for (int round = 0; round < 4; ++round) {
        auto w = std::make_unique<TFTamrix>();
        if (shown) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        }
        QSignalSpy complete(w->WebBrowser2, &TWebBrowser::DocumentComplete);
        w->WebBrowser2->Navigate(address);
        if (waitForTheLoad)
            QVERIFY(complete.wait(15000));
        else
            QTest::qWait(100);
        QCOMPARE(complete.isEmpty(), !waitForTheLoad);
        w.reset();
        QTest::qWait(50); // what the destroyed window left queued runs here
    }
    TFTamrix w;
    QVERIFY(showWithLocalPage(w, site, "<html><body><p>Pellmora</p></body></html>"));
}

static pellmora::test::RegisterWindowTest<ProductPageTest> registration;

#include "product_page_test.moc"
