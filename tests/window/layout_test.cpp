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
#include "ui/window_layout.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace pellmora;

namespace {

namespace layout = pellmora::ui::layout;

QRect qrect(const layout::Rect& r) { return {r.left, r.top, r.width, r.height}; }

// Gives a widget's rectangle in suiForm1's coordinates. mapTo walks up the parent chain, so nested
// widgets such as the title bar or the browser are compared in the same space that frameRegions
// uses; the widget must be a descendant of suiForm1.
QRect inForm(const TFTamrix& w, const QWidget* widget) {
    return QRect(widget->mapTo(w.suiForm1, QPoint(0, 0)), widget->size());
}

// Every region of the skin frame where the one layout puts it for the window's size and
// its page control's width.
void expectRegions(const TFTamrix& w, int pageWidth) {
    // The frame must fill the window exactly. The regions are then computed from that shared size,
    // so after a resize they follow the size the window really took, not the size asked for.
    const QSize size = w.suiForm1->size();
    QCOMPARE(size, w.size());
    const layout::Regions r = layout::frameRegions({size.width(), size.height()}, pageWidth);
    // suiImagePanel2 and WebBrowser2 are both expected on the same productPane rectangle. A
    // failing QVERIFY2 names the first widget out of place, but it only returns from this helper,
    // so every caller checks QTest::currentTestFailed afterwards.
    const std::pair<const QWidget*, layout::Rect> regions[] = {
        {w.suiForm1->titleBar(), r.titleBar}, {w.suiImagePanel1, r.commandBar},
        {w.suiPageControl1, r.pageControl},   {w.Splitter1, r.splitter},
        {w.suiCheckListBox1, r.foundList},    {w.suiImagePanel2, r.productPane},
        {w.WebBrowser2, r.productPane},       {w.StatusBar1, r.statusBar},
    };
    for (const auto& [widget, at] : regions)
        QVERIFY2(inForm(w, widget) == qrect(at), qPrintable(widget->objectName()));
    // buttons and live are paired by index, so both arrays must keep the same order: close,
    // maximise, minimise. Their places depend on the frame width alone, so they move with the
    // right edge.
    const layout::TitleButton buttons[] = {
        layout::TitleButton::Close, layout::TitleButton::Maximize, layout::TitleButton::Minimize};
    const TitleBar* bar = w.suiForm1->titleBar();
    const QToolButton* live[] = {bar->closeButton(), bar->maximizeButton(), bar->minimizeButton()};
    for (std::size_t i = 0; i < std::size(buttons); ++i)
        QCOMPARE(live[i]->geometry(), qrect(layout::titleButton(buttons[i], size.width())));
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void controlsSitWhereTheLayoutPutsThem();
    void resizingPlacesTheRegionsByTheLayout();
    void splitterSnapsThePageControlShutAndOpensAgain();
    void windowIsFramelessWithItsOwnTitleBar();
    void tabVisitsTheCommandBarInItsOrder();
    void rightClickOpensTheLanguageMenu();
};

void LayoutTest::controlsSitWhereTheLayoutPutsThem() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A fresh window opens on the fixed kWindow rectangle, with its page control at the default
    // kPageControlWidth.
    QCOMPARE(w.geometry(), qrect(layout::kWindow));
    QCOMPARE(w.minimumSize(), QSize(layout::kMinimumSize.width, layout::kMinimumSize.height));
    QCOMPARE(w.pageWidth(), layout::kPageControlWidth);
    expectRegions(w, layout::kPageControlWidth);
    // Stops here because a failure inside expectRegions leaves only the helper. Without this,
    // every later check would add noise on top of an already wrong layout.
    if (QTest::currentTestFailed()) return;
    using layout::BarControl;
    // Each command bar widget is paired with its slot. geometry() is relative to the widget's
    // parent, so these slots are not frame coordinates.
    const std::pair<QWidget*, BarControl> bar[] = {
        {w.DriveComboBox1, BarControl::DriveComboBox1},
        {w.eFileType, BarControl::eFileType},
        {w.suiButton2, BarControl::suiButton2},
        {w.suiButton4, BarControl::suiButton4},
        {w.suiButton3, BarControl::suiButton3},
        {w.suiButton5, BarControl::suiButton5},
        {w.suiButton1, BarControl::suiButton1},
        {w.suiButton6, BarControl::suiButton6},
        {w.MBat, BarControl::MBat},
    };
    for (const auto& [widget, which] : bar)
        QVERIFY2(widget->geometry() == qrect(layout::commandBarControl(which)),
                 qPrintable(widget->objectName()));
    QCOMPARE(w.suiCheckListBox2->geometry(), qrect(layout::kScratchList));
    // Both are given their designed places but start hidden.
    QVERIFY(w.MBat->isHidden());
    QVERIFY(w.suiCheckListBox2->isHidden());
    QCOMPARE(w.suiForm1->titleBar()->iconRect(), qrect(layout::titleIcon()));
    // The page control draws its own tab strip: its page comes within a few pixels.
    const QRect page(w.suiTabSheet1->mapTo(w.suiPageControl1, QPoint(0, 0)),
                     w.suiTabSheet1->size());
    // frameRegions is called here without a page width, giving the page control region of a
    // default-sized window; pageArea then yields the page inside it. The check allows 1 px on
    // left, 2 px on width and 3 px on top and height.
    const QRect designed = qrect(layout::pageArea(
        layout::frameRegions({layout::kWindow.width, layout::kWindow.height}).pageControl));
    QVERIFY2(qAbs(page.left() - designed.left()) <= 1 && qAbs(page.top() - designed.top()) <= 3 &&
                 qAbs(page.width() - designed.width()) <= 2 &&
                 qAbs(page.height() - designed.height()) <= 3,
             qPrintable(QString("page at %1,%2 %3x%4")
                            .arg(page.x())
                            .arg(page.y())
                            .arg(page.width())
                            .arg(page.height())));
}

void LayoutTest::resizingPlacesTheRegionsByTheLayout() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // This slot is read once, before any resize, so the loop can show that command bar controls
    // keep fixed places whatever the window size.
    const layout::Rect stays = layout::commandBarControl(layout::BarControl::suiButton6);
    // Larger, then smaller than the page control is wide, then below the smallest size.
    const QSize sizes[] = {{1000, 700}, {200, 300}, {10, 10}};
    for (const QSize& size : sizes) {
        w.resize(size);
        // Each requested size is raised to at least kMinimumSize: {10, 10} ends up as the minimum
        // size itself, while {1000, 700} stays as asked provided it is not below the minimum.
        const QSize wanted =
            size.expandedTo({layout::kMinimumSize.width, layout::kMinimumSize.height});
        QCOMPARE(w.size(), wanted);
        // The page width stays kPageControlWidth even when the window is narrower than that, for
        // example at {200, 300}; fitting it in is left to frameRegions.
        expectRegions(w, layout::kPageControlWidth);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(w.suiButton6->geometry(), qrect(stays)); // the command bar's controls stay
    }
}

void LayoutTest::splitterSnapsThePageControlShutAndOpensAgain() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Pointer x in the frame at release: open, at and below the snap, and so far right
    // that the list would get less than its minimum.
    const int drags[] = {200, 31, 30, 150, 20, 100, 740, 714, 713};
    // All drags run in sequence on one window, so each starts from the width the previous one
    // left. This is how reopening after a snap shut gets exercised, for example 20 then 100. The
    // press is 1 px inside the splitter, so the release x is dragTo + 1 in frame coordinates.
    for (const int dragTo : drags) {
        const QPoint press(1, 100);
        QTest::mousePress(w.Splitter1, Qt::LeftButton, {}, press);
        const QPoint to = w.Splitter1->mapFrom(w.suiForm1, QPoint(dragTo + 1, 100 + 81));
        QTest::mouseMove(w.Splitter1, to);
        QTest::mouseRelease(w.Splitter1, Qt::LeftButton, {}, to);
        // The expected width comes from the layout's own splitterSnap for the same x and frame
        // width. The test checks that the window applies that rule, not what the rule's numbers
        // are.
        const int pageWidth = layout::splitterSnap(dragTo, w.suiForm1->width());
        QCOMPARE(w.pageWidth(), pageWidth);
        expectRegions(w, pageWidth);
        if (QTest::currentTestFailed()) return;
    }
}

void LayoutTest::windowIsFramelessWithItsOwnTitleBar() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TitleBar* bar = w.suiForm1->titleBar();
    // At the default size the bar spans the frame's top, 746 by 29, from the frame's origin.
    QCOMPARE(bar->geometry(), QRect(0, 0, 746, 29));
    // Close rightmost, maximise left of it, minimise left of that.
    QVERIFY(bar->closeButton()->x() > bar->maximizeButton()->x());
    QVERIFY(bar->maximizeButton()->x() > bar->minimizeButton()->x());
    QCOMPARE(bar->closeButton()->y(), 2);
    QCOMPARE(bar->caption(), QString("Pellmora2.4")); // the window names itself Tamrix
    // (300, 14) lies on the bar away from the icon and the buttons. QTRY_VERIFY waits because the
    // maximised state changes asynchronously.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(300, 14));
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(300, 14));
    QTRY_VERIFY(!w.isMaximized());
    // The same double-click on the icon instead hides the window; the object itself lives on until
    // the test ends.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->iconRect().center());
    QTRY_VERIFY(!w.isVisible()); // double-clicking the icon closes
}

void LayoutTest::tabVisitsTheCommandBarInItsOrder() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The Tab order is not the left-to-right bar order: suiButton1 comes first, then the drive and
    // file type fields, then buttons 2 to 6 by number. The hidden MBat is never visited.
    const QWidget* order[] = {w.suiButton1, w.DriveComboBox1, w.eFileType,  w.suiButton2,
                              w.suiButton3, w.suiButton4,     w.suiButton5, w.suiButton6};
    w.suiButton1->setFocus();
    // The wait is needed because focus can land only once the window is active.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.suiButton1));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Each Tab is sent to whatever holds focus now, so a wrong step fails at its own index
        // instead of shifting the rest.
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
    // The event goes straight to the list's viewport, which receives a scroll view's context menu
    // events, rather than to the list box itself.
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
