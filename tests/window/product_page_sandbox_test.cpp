// The product page pane where the browser's sandbox can't run, and when a page can't be
// reached. No request leaves this machine (see product_page_test.cpp).
#include "page_script.h"
#include "test_registry.h"
#include "window_fixture.h"

#include "ui/qt/web_browser.h"

#include <QUrl>
#include <QWebEngineView>
#include <QtTest>

#include <cstdlib>

using namespace pellmora;

namespace {

// Sets or clears the tests' switch for unsandboxed local pages while it lives.
class LocalPagesSwitch {
public:
    explicit LocalPagesSwitch(bool on) {
        if (on)
            ::setenv(kName, "1", 1);
        else
            ::unsetenv(kName);
    }
    ~LocalPagesSwitch() { ::setenv(kName, "1", 1); }

private:
    static constexpr const char* kName = "PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES";
};

} // namespace

class ProductPageSandboxTest : public QObject {
    Q_OBJECT
private slots:
    void withoutTheSandboxNothingLoads_data();
    void withoutTheSandboxNothingLoads();
    void unreachablePageLeavesThePaneEmpty();
};

void ProductPageSandboxTest::withoutTheSandboxNothingLoads_data() {
    QTest::addColumn<bool>("testSwitch");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loads");
    QTest::newRow("local page, no switch") << false << "local" << false;
    QTest::newRow("remote page, no switch") << false << "http://127.0.0.1:9/pro/htm.htm" << false;
    QTest::newRow("remote page, switch") << true << "http://127.0.0.1:9/pro/htm.htm" << false;
    QTest::newRow("local page, switch") << true << "local" << true;
}

void ProductPageSandboxTest::withoutTheSandboxNothingLoads() {
    if (TWebBrowser::rendererSandboxAvailable()) QSKIP("the renderer's sandbox runs for this user");
    QFETCH(bool, testSwitch);
    QFETCH(QString, address);
    QFETCH(bool, loads);
    test::WindowSandbox sandbox;
    test::TempTree site;
    site.makeFile("index.html", "<html><body>Pellmora</body></html>");
    if (address == "local")
        address = QUrl::fromLocalFile(QString::fromStdString(site.path("index.html"))).toString();
    LocalPagesSwitch localPages(testSwitch);
    TWebBrowser browser;
    browser.resize(746, 70);
    browser.show();
    QSignalSpy complete(&browser, &TWebBrowser::DocumentComplete);
    browser.Navigate(address);
    QCOMPARE(browser.address(), address); // the request itself is taken
    QCOMPARE(complete.wait(loads ? 15000 : 1500), loads);
    QVERIFY(!browser.Busy());
    if (!testSwitch) {
        QVERIFY(!browser.view()); // the browser isn't even started
        // The pane stays, empty.
        const QImage pane = browser.grab().toImage();
        QCOMPARE(pane.pixelColor(10, 35), QColor(Qt::white));
        QCOMPARE(pane.pixelColor(400, 35), QColor(Qt::white));
    }
}

void ProductPageSandboxTest::unreachablePageLeavesThePaneEmpty() {
    test::WindowSandbox sandbox;
    test::TempTree site;
    TWebBrowser browser;
    browser.resize(746, 70);
    browser.show();
    auto* view = qobject_cast<QWebEngineView*>(browser.view());
    QVERIFY(view);
    QSignalSpy complete(&browser, &TWebBrowser::DocumentComplete);
    browser.Navigate(
        QUrl::fromLocalFile(QString::fromStdString(site.path("missing.html"))).toString());
    QVERIFY(complete.wait(15000));
    // No error page of the browser's own: nothing in the document at all.
    QCOMPARE(
        test::evaluate(view, "document.documentElement ? document.documentElement.innerText : ''")
            .toString(),
        QString());
}

static pellmora::test::RegisterWindowTest<ProductPageSandboxTest> registration;

#include "product_page_sandbox_test.moc"
