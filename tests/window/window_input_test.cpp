// The window as a pointer and a keyboard meet it: events go in through the window, where
// the controls under the pointer are found as for real input, not sent to a chosen widget.
#include "test_registry.h"
#include "window_fixture.h"

#include "lang/settings_store.h"
#include "platform/registry.h"
#include "platform/volumes.h"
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
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace pellmora;

namespace {

// The settings key under which the two font tests store the FontPackage value before building the
// window; each test first makes a WindowSandbox, which points PELLMORA_HIVE at a scratch file.
const char* kFontKey = "SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts";

// Closes every popup that opens while it lives and remembers that one did: a window
// menu run modally would otherwise hold the test.
class PopupWatch : public QObject {
public:
    // The timer fires every 5 ms in the test's thread; a menu run modally spins its own event
    // loop, in which this timer still fires, so closing the popup lets that loop return.
    PopupWatch() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                m_opened = true;
                popup->close();
            }
        });
        m_timer.start();
    }
    bool opened() const { return m_opened; }

private:
    QTimer m_timer;
    bool m_opened = false;
};

// Replaces whatever the found list shows with entries named entry-0 up to entry-(entries - 1), so
// a later call with fewer entries shrinks the list.
void fillList(TFTamrix& w, int entries) {
    std::vector<std::string> paths;
    for (int i = 0; i < entries; ++i)
        paths.push_back("/scratch/entry-" + std::to_string(i) + ".tmp");
    test::showInList(*w.suiCheckListBox1, paths);
}

// QTest's QWindow overloads take window coordinates, so widget-local points are mapped to the
// top-level window first.
QPoint inWindow(const TFTamrix& w, const QWidget* widget, QPoint at) {
    return widget->mapTo(&w, at);
}

} // namespace

// Each _data slot pairs with the slot of the same name minus the suffix; QTest runs that slot once
// per row it adds.
class WindowInputTest : public QObject {
    Q_OBJECT
private slots:
    void foundListScrollBarTakesTheMouseOnlyWhileNeeded();
    void foundListBoxTogglesEitherWay_data();
    void foundListBoxTogglesEitherWay();
    void longPathsAreCutAlikeWhicheverEntryComesFirst();
    void closedPagesAreDraggedOutOverTheLeftEdge();
    void iconClickWaitsForASecondClick();
    void captionDragMovesTheWindow();
    void titleBarStaysUsableAtTheMinimumSize();
    void maskEditAndDrivePickerFollowTheInterfaceFont();
    void controlsKeepTheWindowFontWhenStartUpStopsEarly();
    void rightClickOpensTheLanguageMenuWhereNoControlHasOne_data();
    void rightClickOpensTheLanguageMenuWhereNoControlHasOne();
    void drivePickerFollowsTheFolderPicker();
    void folderPickerRowsAreSixteenPixels();
    void disabledListTextIsTheSystemsGreyText();
};

void WindowInputTest::foundListScrollBarTakesTheMouseOnlyWhileNeeded() {
    // The sandbox is declared before the window so the environment is in place while the window
    // starts up, and it is destroyed only after the window.
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The skin's scroll bar must be the very bar the list uses, or the checks below would test a
    // bar the list never moves.
    QScrollBar* bar = w.suiScrollBar1;
    QCOMPARE(w.suiCheckListBox1->verticalScrollBar(), bar);
    // One entry fits: the bar neither shows nor takes input.
    QVERIFY(!bar->isVisible());
    QVERIFY(!bar->isEnabled());

    // 200 entries overflow the list; QTRY is used because the bar's visibility changes only after
    // the list has processed the new entries.
    fillList(w, 200);
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->isEnabled());
    QCOMPARE(bar->value(), 0);
    // The wheel over the list moves it.
    QWidget* viewport = w.suiCheckListBox1->viewport();
    const QPoint at(40, 40);
    // An angle delta of -120 on the vertical axis is one wheel notch toward the user, which should
    // raise the bar's value from 0.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QVERIFY2(bar->value() > 0, "the wheel moved nothing");
    // An arrow moves the list by one entry, a click on the track by two.
    bar->setValue(10);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    QCOMPARE(bar->value(), 11);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 24));
    QCOMPARE(bar->value(), 13);

    // Back to fewer entries than fit: hidden and disabled again.
    fillList(w, 3);
    // With 3 entries the list fits again, so the bar must both hide and stop taking input.
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!bar->isEnabled());
}

// Where an entry's check box is drawn, as the list's delegate places it for a click.
QRect checkBoxOf(const TsuiCheckListBox& list, const QModelIndex& index) {
    // Exposes the protected initStyleOption so the option is filled as the delegate fills it,
    // including the check state, which the style needs to place the indicator.
    struct OptionOf : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualRect(index);
    delegate.initStyleOption(&option, index);
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
}

// The Space rows need the list to have focus, so the test first clicks the entry's text, which per
// the rows leaves the check unchanged.
void WindowInputTest::foundListBoxTogglesEitherWay_data() {
    QTest::addColumn<bool>("checkedBefore");
    QTest::addColumn<QString>("input"); // "box": a click on it, "text": beside it, "space"
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("unchecked, box clicked") << false << "box" << 1 << true;
    QTest::newRow("checked, box clicked") << true << "box" << 1 << false;
    QTest::newRow("checked, box clicked twice") << true << "box" << 2 << true;
    QTest::newRow("checked, text clicked") << true << "text" << 1 << true;
    QTest::newRow("checked, space") << true << "space" << 1 << false;
    QTest::newRow("unchecked, space twice") << false << "space" << 2 << false;
}

// Clicks go in through the window at the box's place, as a pointer's would.
void WindowInputTest::foundListBoxTogglesEitherWay() {
    QFETCH(bool, checkedBefore);
    QFETCH(QString, input);
    QFETCH(int, times);
    QFETCH(bool, checkedAfter);
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fillList(w, 3);
    TsuiCheckListBox& list = *w.suiCheckListBox1;
    const QModelIndex row = list.model()->index(1, 0);
    list.entries().setChecked(1, checkedBefore);
    const QRect box = checkBoxOf(list, row);
    // An empty rectangle or one outside the row would mean the style placed no indicator, and the
    // clicks below would land somewhere else.
    QVERIFY(!box.isEmpty() && list.visualRect(row).contains(box));
    const QPoint onBox = inWindow(w, list.viewport(), box.center());
    const QPoint onText = inWindow(w, list.viewport(), {box.right() + 40, box.center().y()});
    // Space acts on the current entry, which a click on its text makes it. Sent anywhere
    // else, it could press a button such as Delete all.
    if (input == "space") {
        // A click on the text makes row 1 current and gives the list focus, so the following Space
        // reaches the list and acts on that entry.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, onText);
        QVERIFY2(list.hasFocus(), "the list took no focus: Space would go to another control");
    }
    // Holds for every row: no input so far, including the focusing click on the text, may have
    // changed entry 1.
    QCOMPARE(list.entries().checked(1), checkedBefore);
    for (int i = 0; i < times; ++i) {
        if (input == "space")
            QTest::keyClick(w.windowHandle(), Qt::Key_Space);
        else
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                              input == "box" ? onBox : onText);
    }
    QCOMPARE(list.entries().checked(1), checkedAfter);
    // Entries 0 and 2 must stay unchecked, so a click or key acting on the wrong row fails here.
    QVERIFY(!list.entries().checked(0) && !list.entries().checked(2));
}

void WindowInputTest::longPathsAreCutAlikeWhicheverEntryComesFirst() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The path is far wider than the list, so drawing it needs cutting.
    const std::string longPath = "/scratch/" + std::string(120, 'x') + "/the-end.tmp";
    // The long entry's row, drawn with a short entry above it and with none.
    auto rowOfLongPath = [&](bool longFirst) {
        test::showInList(*w.suiCheckListBox1, longFirst
                                                  ? std::vector<std::string>{longPath}
                                                  : std::vector<std::string>{"/a.tmp", longPath});
        const QRect row = w.suiCheckListBox1->visualRect(
            w.suiCheckListBox1->model()->index(longFirst ? 0 : 1, 0));
        return std::make_pair(w.suiCheckListBox1->viewport()->grab(row).toImage(),
                              w.suiCheckListBox1->horizontalScrollBar()->isVisible());
    };
    // Both images must match pixel for pixel, and neither layout may add a horizontal scroll bar.
    const auto [first, firstBar] = rowOfLongPath(true);
    const auto [second, secondBar] = rowOfLongPath(false);
    QVERIFY(!firstBar);
    QVERIFY(!secondBar);
    QCOMPARE(first.size(), second.size());
    QVERIFY2(first == second, "the long path is drawn differently depending on the first entry");
}

void WindowInputTest::closedPagesAreDraggedOutOverTheLeftEdge() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow* window = w.windowHandle();
    const int bandY = 200;
    // Shut the pages: drag the splitter to 20.
    QTest::mousePress(window, Qt::LeftButton, {}, {282, bandY});
    QTest::mouseMove(window, {20, bandY});
    QTest::mouseRelease(window, Qt::LeftButton, {}, {20, bandY});
    QCOMPARE(w.suiPageControl1->width(), 0);
    // The splitter now lies on the window's left edge, over the resize grip; each of
    // its three pixels takes the drag.
    int width = 0;
    // Every pass drags the pages open from one edge pixel, then drags the splitter, which lies
    // just right of the page control at width + 1, back to 10, so the next pass again starts from
    // width 0.
    for (int x : {0, 1, 2}) {
        QTest::mousePress(window, Qt::LeftButton, {}, {x, bandY});
        QTest::mouseMove(window, {x + 150, bandY});
        QTest::mouseRelease(window, Qt::LeftButton, {}, {x + 150, bandY});
        QVERIFY2(w.suiPageControl1->width() >= 140,
                 qPrintable(QString("pressed at x = %1").arg(x)));
        width = w.suiPageControl1->width();
        QTest::mousePress(window, Qt::LeftButton, {}, {width + 1, bandY});
        QTest::mouseMove(window, {10, bandY});
        QTest::mouseRelease(window, Qt::LeftButton, {}, {10, bandY});
        QCOMPARE(w.suiPageControl1->width(), 0);
    }
    // The window's geometry must equal this rectangle after all the drags, so none of the presses
    // on the left edge reached the resize grip.
    QCOMPARE(w.geometry(), QRect(234, 117, 746, 529));
}

void WindowInputTest::iconClickWaitsForASecondClick() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TitleBar* bar = w.suiForm1->titleBar();
    // The icon's centre in title bar coordinates is used as window coordinates as it stands.
    const QPoint icon = bar->iconRect().center();
    QWindow* window = w.windowHandle();
    {
        // A double-click is a press and a release, then a second press within the
        // double-click time that the system reports as the double-click.
        PopupWatch watch;
        QTest::mousePress(window, Qt::LeftButton, {}, icon);
        QTest::mouseRelease(window, Qt::LeftButton, {}, icon);
        QTest::mouseDClick(window, Qt::LeftButton, {}, icon);
        // A double-click on the icon hides the window.
        QTRY_VERIFY(!w.isVisible());
        // Waiting longer than the double-click interval lets any delayed single-click menu open
        // before the check.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY2(!watch.opened(), "the window menu opened on the first click of a double-click");
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    {
        // One click opens the window menu once the double-click time has passed.
        PopupWatch watch;
        QTest::mouseClick(window, Qt::LeftButton, {}, icon);
        // The timeout covers the double-click interval, which the single click waits out before
        // the menu opens.
        QTRY_VERIFY_WITH_TIMEOUT(watch.opened(), QApplication::doubleClickInterval() + 2000);
        QVERIFY(w.isVisible());
    }
}

void WindowInputTest::captionDragMovesTheWindow() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow* window = w.windowHandle();
    const QPoint start = w.pos();
    // A wobble smaller than the drag distance moves nothing.
    QTest::mousePress(window, Qt::LeftButton, {}, {300, 14});
    QTest::mouseMove(window, {301, 14});
    QTest::mouseRelease(window, Qt::LeftButton, {}, {301, 14});
    QCOMPARE(w.pos(), start);
    QTest::mousePress(window, Qt::LeftButton, {}, {300, 14});
    QTest::mouseMove(window, {350, 44});
    // Moving from (300, 14) to (350, 44) is (50, 30), so the window must move by exactly that;
    // QTRY allows for the move being applied later.
    QTRY_COMPARE(w.pos(), start + QPoint(50, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, {300, 14});
}

void WindowInputTest::titleBarStaysUsableAtTheMinimumSize() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The compare checks the window accepts 125 by 50.
    w.resize(125, 50);
    QCOMPARE(w.size(), QSize(125, 50));
    TitleBar* bar = w.suiForm1->titleBar();
    // At (40, 14) in the title bar no child covers the bar, so a press there still reaches the
    // caption.
    QCOMPARE(w.childAt(inWindow(w, bar, {40, 14})), static_cast<QWidget*>(bar));
    for (QToolButton* button : {bar->closeButton(), bar->maximizeButton(), bar->minimizeButton()}) {
        QCOMPARE(w.childAt(inWindow(w, button, button->rect().center())),
                 static_cast<QWidget*>(button));
    }
    // A click 10 pixels into the close button, sent through the window, must hide it.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                      inWindow(w, bar->closeButton(), {10, 10}));
    QTRY_VERIFY(!w.isVisible());
}

void WindowInputTest::maskEditAndDrivePickerFollowTheInterfaceFont() {
    test::WindowSandbox sandbox;
    // Written before the window is built so start-up reads the family from the key.
    lang::WriteRegString("FontPackage", "DejaVu Serif", kFontKey);
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QWidget* widget : std::initializer_list<QWidget*>{w.eFileType, w.DriveComboBox1}) {
        QCOMPARE(widget->font().family(), QString("DejaVu Serif"));
        // Both controls must use the stored family at 9 points.
        QCOMPARE(widget->font().pointSize(), 9);
    }
}

void WindowInputTest::controlsKeepTheWindowFontWhenStartUpStopsEarly() {
    test::WindowSandbox sandbox;
    {
        // A font name of another type ends the start-up at its eighth step.
        auto key = platform::RegistryKey::openForWrite(kFontKey);
        QVERIFY(key);
        // Stores a value of DWORD type where a font name is expected; the length 4 is needed
        // because the literal holds zero bytes, which would end a plain string at the first one.
        QVERIFY(key->set("FontPackage", {platform::kRegDword, std::string("\1\0\0\0", 4)}));
    }
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The status bar reports the wrong type, showing start-up did stop at that value.
    QCOMPARE(w.statusText(), QString("Invalid data type for 'FontPackage'"));
    for (QWidget* widget : std::initializer_list<QWidget*>{
             w.suiButton1, w.suiButton2, w.suiButton6, w.DirectoryListBox1, w.suiTabSheet1,
             w.suiTabSheet2, w.suiCheckListBox2, w.eFileType, w.DriveComboBox1}) {
        // Each control must keep the window's own family at 11 pixels.
        QCOMPARE(widget->font().family(), QString("MS Sans Serif"));
        QCOMPARE(widget->font().pixelSize(), 11);
    }
}

void WindowInputTest::rightClickOpensTheLanguageMenuWhereNoControlHasOne_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("drive picker") << "DriveComboBox1";
    QTest::newRow("found-files scroll bar") << "suiScrollBar1";
    QTest::newRow("button") << "suiButton2";
    QTest::newRow("status bar") << "StatusBar1";
    QTest::newRow("folder picker") << "DirectoryListBox1";
}

void WindowInputTest::rightClickOpensTheLanguageMenuWhereNoControlHasOne() {
    QFETCH(QString, control);
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fillList(w, 200); // the found list's scroll bar shows
    // The control is looked up by its object name from the data row.
    auto* widget = w.findChild<QWidget*>(control);
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible());
    // A context menu event goes first to the control under the pointer.
    const QPoint at = inWindow(w, widget, widget->rect().center());
    // childAt returns the deepest widget there, which may be a child of the control, such as a
    // viewport.
    QWidget* target = w.childAt(at);
    QVERIFY(target == widget || widget->isAncestorOf(target));
    bool languageMenu = false;
    // The timer fires inside the menu's event loop if the menu runs modally, records whether the
    // language menu is showing, then closes whatever popup is open.
    QTimer::singleShot(50, &w, [&] {
        languageMenu = w.PopupMenu1->isVisible();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    const QPoint local = target->mapFrom(&w, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    // The event goes to the deepest widget; QApplication passes an ignored context menu event on
    // to the parents, which is how the language menu is reached where no control handles it.
    QApplication::sendEvent(target, &event);
    // Waits until the timer has closed the popup before reading its result.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(languageMenu);
}

void WindowInputTest::drivePickerFollowsTheFolderPicker() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"sub/"});
    TFTamrix w;
    // The drive picker can follow only to a volume it lists, so the test is skipped when the
    // scratch folder's volume is not among its entries.
    const std::string root = platform::volumeRootOf(tree.root());
    bool listed = false;
    for (std::size_t i = 0; i < w.DriveComboBox1->driveCount(); ++i)
        listed |= w.DriveComboBox1->driveRoot(i) == root;
    if (!listed) QSKIP("the scratch folder's volume is no drive of this machine");
    {
        // Clearing the selection with signals blocked keeps handlers quiet, so only setDirectory
        // below can set the drive again.
        const QSignalBlocker quiet(w.DriveComboBox1);
        w.DriveComboBox1->setCurrentIndex(-1);
    }
    w.DirectoryListBox1->setDirectory(tree.path("sub"));
    QCOMPARE(w.DriveComboBox1->drive(), root);
}

void WindowInputTest::folderPickerRowsAreSixteenPixels() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAbstractItemModel* model = w.DirectoryListBox1->model();
    QVERIFY(model->rowCount() >= 1);
    // Only the first three rows at most are checked, each needing a height of 16.
    for (int row = 0; row < std::min(model->rowCount(), 3); ++row)
        QCOMPARE(w.DirectoryListBox1->visualRect(model->index(row, 0)).height(), 16);
}

void WindowInputTest::disabledListTextIsTheSystemsGreyText() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The list is disabled because its page isn't shown, so its disabled colours are the ones
    // drawn.
    QVERIFY(!w.cbFileTypeList->isEnabled()); // its page isn't shown
    const QPalette system = QApplication::palette();
    const QColor grey = system.color(QPalette::Disabled, QPalette::Text);
    // If the system's grey text equalled Mid, the compares below could not tell the two colours
    // apart.
    QVERIFY(grey != system.color(QPalette::Mid));
    QCOMPARE(w.cbFileTypeList->palette().color(QPalette::Disabled, QPalette::Text), grey);
    QCOMPARE(w.suiCheckListBox1->palette().color(QPalette::Disabled, QPalette::Text), grey);
}

// The static object's constructor runs before main and adds this class under its meta-object name
// to windowTests(), so the shared main builds and runs it.
static pellmora::test::RegisterWindowTest<WindowInputTest> registration;

#include "window_input_test.moc"
