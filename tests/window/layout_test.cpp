// The window's arrangement: regions, command bar, splitter, minimum size, keyboard order
// and the language menu.
#include "test_registry.h"
#include "window_fixture.h"

#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"
#include "ui/qt/title_bar.h"
#include "ui/qt/web_browser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace pellmora;

namespace {

QRect inForm(const TFTamrix& w, const QWidget* widget) {
    return QRect(widget->mapTo(w.suiForm1, QPoint(0, 0)), widget->size());
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void regionsAndCommandBarSitWhereDesigned();
    void resizingGivesTheExtraSpaceToTheListAndBars();
    void splitterSnapsThePageControlShutAndOpensAgain();
    void windowIsFramelessWithItsOwnTitleBar();
    void tabVisitsTheCommandBarInItsOrder();
    void rightClickOpensTheLanguageMenu();
};

void LayoutTest::regionsAndCommandBarSitWhereDesigned() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.geometry(), QRect(234, 117, 746, 529));
    QCOMPARE(w.minimumSize(), QSize(125, 50));
    QCOMPARE(w.suiForm1->geometry(), QRect(0, 0, 746, 529));
    QCOMPARE(inForm(w, w.suiImagePanel1), QRect(0, 29, 746, 52));
    QCOMPARE(inForm(w, w.suiPageControl1), QRect(0, 81, 281, 359));
    QCOMPARE(inForm(w, w.Splitter1), QRect(281, 81, 3, 359));
    QCOMPARE(inForm(w, w.suiCheckListBox1), QRect(284, 81, 462, 359));
    QCOMPARE(inForm(w, w.suiImagePanel2), QRect(0, 440, 746, 70));
    QCOMPARE(inForm(w, w.WebBrowser2), QRect(0, 440, 746, 70));
    QCOMPARE(inForm(w, w.StatusBar1), QRect(0, 510, 746, 19));
    const std::pair<QWidget*, QRect> bar[] = {
        {w.DriveComboBox1, {8, 17, 145, 19}}, {w.eFileType, {160, 16, 113, 21}},
        {w.suiButton2, {279, 13, 68, 27}},    {w.suiButton4, {351, 13, 68, 27}},
        {w.suiButton3, {423, 13, 68, 27}},    {w.suiButton5, {495, 13, 65, 27}},
        {w.suiButton1, {567, 13, 70, 27}},    {w.suiButton6, {640, 13, 97, 27}},
    };
    for (const auto& [widget, rect] : bar) QCOMPARE(widget->geometry(), rect);
    QVERIFY(w.MBat->isHidden());
    QVERIFY(w.suiCheckListBox2->isHidden());
    const QRect page(w.suiTabSheet1->mapTo(w.suiPageControl1, QPoint(0, 0)),
                     w.suiTabSheet1->size());
    QVERIFY2(qAbs(page.left() - 3) <= 1 && qAbs(page.top() - 25) <= 3 &&
                 qAbs(page.width() - 275) <= 2 && qAbs(page.height() - 331) <= 3,
             qPrintable(QString("page at %1,%2 %3x%4")
                            .arg(page.x())
                            .arg(page.y())
                            .arg(page.width())
                            .arg(page.height())));
}

void LayoutTest::resizingGivesTheExtraSpaceToTheListAndBars() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1000, 700);
    QCOMPARE(inForm(w, w.suiImagePanel1), QRect(0, 29, 1000, 52));
    QCOMPARE(inForm(w, w.suiPageControl1), QRect(0, 81, 281, 530));
    QCOMPARE(inForm(w, w.suiCheckListBox1), QRect(284, 81, 716, 530));
    QCOMPARE(inForm(w, w.suiImagePanel2), QRect(0, 611, 1000, 70));
    QCOMPARE(inForm(w, w.StatusBar1), QRect(0, 681, 1000, 19));
    QCOMPARE(w.suiButton6->geometry(), QRect(640, 13, 97, 27)); // the command bar's controls stay
    w.resize(10, 10);
    QCOMPARE(w.size(), QSize(125, 50));
}

void LayoutTest::splitterSnapsThePageControlShutAndOpensAgain() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const struct {
        int dragTo;    // pointer x in the frame at release
        int pageWidth; // what the page control then has
    } drags[] = {{200, 200}, {31, 31},   {30, 0},    {150, 150}, {20, 0},
                 {100, 100}, {740, 713}, {714, 713}, {713, 713}}; // the list keeps 30 pixels
    for (const auto& drag : drags) {
        const QPoint press(1, 100);
        QTest::mousePress(w.Splitter1, Qt::LeftButton, {}, press);
        const QPoint to = w.Splitter1->mapFrom(w.suiForm1, QPoint(drag.dragTo + 1, 100 + 81));
        QTest::mouseMove(w.Splitter1, to);
        QTest::mouseRelease(w.Splitter1, Qt::LeftButton, {}, to);
        QCOMPARE(w.suiPageControl1->width(), drag.pageWidth);
        QCOMPARE(inForm(w, w.Splitter1).left(), drag.pageWidth);
        QCOMPARE(inForm(w, w.suiCheckListBox1).left(), drag.pageWidth + 3);
    }
}

void LayoutTest::windowIsFramelessWithItsOwnTitleBar() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TitleBar* bar = w.suiForm1->titleBar();
    QCOMPARE(bar->geometry(), QRect(0, 0, 746, 29));
    // Close rightmost, maximise left of it, minimise left of that.
    QVERIFY(bar->closeButton()->x() > bar->maximizeButton()->x());
    QVERIFY(bar->maximizeButton()->x() > bar->minimizeButton()->x());
    QCOMPARE(bar->closeButton()->y(), 2);
    QCOMPARE(bar->caption(), QString("Pellmora2.4")); // the window names itself Tamrix
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(300, 14));
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(300, 14));
    QTRY_VERIFY(!w.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->iconRect().center());
    QTRY_VERIFY(!w.isVisible()); // double-clicking the icon closes
}

void LayoutTest::tabVisitsTheCommandBarInItsOrder() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QWidget* order[] = {w.suiButton1, w.DriveComboBox1, w.eFileType,  w.suiButton2,
                              w.suiButton3, w.suiButton4,     w.suiButton5, w.suiButton6};
    w.suiButton1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.suiButton1));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void LayoutTest::rightClickOpensTheLanguageMenu() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // On the found-files list, which has no menu of its own, the language menu opens.
    QWidget* target = w.suiCheckListBox1->viewport();
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QTRY_VERIFY(w.PopupMenu1->isVisible());
    QCOMPARE(w.PopupMenu1->actions().size(), 4);
    w.PopupMenu1->hide();
    // Picking an item switches the language at once.
    w.N3->trigger();
    QCOMPARE(w.suiButton2->text(), QString("検索"));
}

static pellmora::test::RegisterWindowTest<LayoutTest> registration;

#include "layout_test.moc"
