// The product page pane, with the real browser. No request leaves this machine: the
// tests' browser profile blocks every address but local files and the loopback.
#include "window_fixture.h"
#include "test_registry.h"

#include "app/check_list_box.h"
#include "app/skin_widgets.h"
#include "app/tamrix.h"
#include "app/web_browser.h"
#include "lang/language.h"
#include "lang/settings_store.h"

#include <QAction>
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

QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000)) return {};
    return result;
}

} // namespace

class ProductPageTest : public QObject {
    Q_OBJECT
private slots:
    void paneKeepsTheStartLanguagesPageAfterASwitch();
    void scrollBarsGoOffOnceLoadingEnds();
    void pageFollowsTheFoundListInTheTabOrder();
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
    w.WebBrowser2->Navigate(QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString());
    QVERIFY(w.WebBrowser2->Busy());
    QVERIFY(complete.wait(15000));
    QVERIFY(!w.WebBrowser2->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "getComputedStyle(document.documentElement).overflow").toString(),
                              QString("hidden"), 5000);
    QCOMPARE(evaluate(view, "document.body.getAttribute('scroll')").toString(), QString("no"));
}

// The browser makes the widget that takes a page's focus only once the page shows; Tab
// still goes from the found list to the page, then on to the page control.
void ProductPageTest::pageFollowsTheFoundListInTheTabOrder() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    site.makeFile("index.html", "<html><body><p>Pellmora</p></body></html>");
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy complete(w.WebBrowser2, &TWebBrowser::DocumentComplete);
    w.WebBrowser2->Navigate(QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString());
    QVERIFY(complete.wait(15000));
    w.suiCheckListBox1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.suiCheckListBox1));
    const auto tabTo = [](const QWidget* holder, const char* from) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        if (QTest::qWaitFor([&] { return holder->isAncestorOf(focus = QApplication::focusWidget()); }))
            return true;
        qWarning("Tab from %s went to %s", from, focus ? focus->metaObject()->className() : "nothing");
        return false;
    };
    QVERIFY(tabTo(w.WebBrowser2, "the found list"));
    QVERIFY(tabTo(w.suiPageControl1, "the page"));
}

static pellmora::test::RegisterWindowTest<ProductPageTest> registration;

#include "product_page_test.moc"
