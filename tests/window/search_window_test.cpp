// Search, Stop, Search all and the drive picker driven through the real window.
#include "test_registry.h"
#include "window_fixture.h"

#include "platform/system.h"
#include "platform/volumes.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace pellmora;

namespace {

void uncheckBuiltinMasks(TFTamrix& w) { test::setAllChecked(*w.cbFileTypeList, false); }

// A left click that waits in the platform's input queue, as a pointer's does: the window
// receives it only when the program asks the system for input, not when it merely
// delivers the events it posted to itself.
void queueSystemClick(QWidget* target) {
    static ulong timestamp = 1000000;
    timestamp += 10000; // far apart from any earlier click: never a double-click
    QWidget* window = target->window();
    const QPointF local = target->mapTo(window, QPointF(target->rect().center()));
    const QPointF global = target->mapToGlobal(QPointF(target->rect().center()));
    using Input = QWindowSystemInterface;
    Input::handleMouseEvent<Input::AsynchronousDelivery>(window->windowHandle(), timestamp, local,
                                                         global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(
        window->windowHandle(), timestamp + 50, local, global, Qt::NoButton, Qt::LeftButton,
        QEvent::MouseButtonRelease);
}

// Picks a drive the way the keyboard does: from the item above it, one step down.
void pickDrive(TDriveComboBox& drives, std::size_t index) {
    drives.setCurrentIndex(static_cast<int>(index) - 1);
    QTest::keyClick(&drives, Qt::Key_Down);
}

} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void searchListsWhatTheMasksMatchInTheirOrder();
    void stopClickedDuringASearchEndsIt();
    void closeDuringASearchWaitsForTheSearchToEnd();
    void searchAllStartsWithStopClearedAndAnEmptyList();
    void drivePickerMovesTheFolderPickerToThePickedDrive();
    void folderPickerShowsNamesOnOneLineInTheirOrder();
};

void SearchWindowTest::searchListsWhatTheMasksMatchInTheirOrder() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"a.tmp", "setup.$$$", ".hidden/x.tmp", "sub/b.bak", "sub/.c.old", "link -> sub",
               "debug.log"});
    TFTamrix w;
    w.DirectoryListBox1->setDirectory(tree.root());
    QTest::mouseClick(w.suiButton2, Qt::LeftButton);
    // A folder's own files before its sub-folders; in each folder the typed masks, then the
    // checked built-in ones in list order ("*.??$", "*.bak", "*.old", "*.tmp", "*.$*",
    // "*.$$$"), each mask listing every file it matches.
    const std::vector<std::string> expected = {tree.path("a.tmp"),     tree.path("setup.$$$"),
                                               tree.path("a.tmp"),     tree.path("setup.$$$"),
                                               tree.path("setup.$$$"), tree.path("sub/b.bak"),
                                               tree.path("sub/.c.old")};
    QCOMPARE(test::listed(*w.suiCheckListBox1), expected);
    for (std::size_t i = 0; i < w.suiCheckListBox1->entries().count(); ++i)
        QVERIFY(!w.suiCheckListBox1->entries().checked(i));
    QStringList shown; // all published to the view, in the same order
    for (const auto& path : expected) shown << QString::fromStdString(path);
    QCOMPARE(test::shownRows(*w.suiCheckListBox1), shown);
    QVERIFY(w.statusText().startsWith(QString::fromStdString(tree.root())));
}

void SearchWindowTest::stopClickedDuringASearchEndsIt() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"a.tmp", "b.tmp", "deeper/c.tmp"});
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.eFileType->setText("*.tmp");
    w.DirectoryListBox1->setDirectory(tree.root());
    StopRequested = true; // a Stop pressed while no search runs has no effect
    // At the search's first dispatch point the user clicks Stop; the search then works on
    // for a few milliseconds (a slow disk) before it reaches its next one.
    bool searching = false;
    QTimer::singleShot(0, &w, [&] {
        searching = w.suiCheckListBox1->entries().count() == 0;
        queueSystemClick(w.suiButton3);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    QTest::mouseClick(w.suiButton2, Qt::LeftButton);
    QVERIFY(searching);
    // The click reaches the search before its first hit: typed "*.tmp" and built-in "*.tmp"
    // each append one hit, and "deeper" is never walked.
    QCOMPARE(w.suiCheckListBox1->entries().count(), 2u);
    for (const auto& path : test::listed(*w.suiCheckListBox1))
        QVERIFY(path.find("deeper") == std::string::npos);
    QVERIFY(StopRequested);
}

void SearchWindowTest::closeDuringASearchWaitsForTheSearchToEnd() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"one/a.tmp", "two/b.tmp"});
    TFTamrix w;
    w.show();
    w.DirectoryListBox1->setDirectory(tree.root());
    bool visibleAfterClose = false;
    QTimer::singleShot(0, &w, [&] {
        w.close();
        visibleAfterClose = w.isVisible();
    });
    QTest::mouseClick(w.suiButton2, Qt::LeftButton);
    QVERIFY(visibleAfterClose);
    QCOMPARE(w.suiCheckListBox1->entries().count(), 4u); // the search ran to its end
    QVERIFY(!w.isVisible());                             // then the close took effect
}

// Search all walks the machine's real volumes: a mask that matches nothing keeps the list
// to what the test put there, and Stop, pressed at its first dispatch point, keeps the
// walk to each volume's root folder.
void SearchWindowTest::searchAllStartsWithStopClearedAndAnEmptyList() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"a.tmp", "b.tmp"});
    TFTamrix w;
    if (w.DriveComboBox1->driveCount() == 0) QSKIP("no volume is listed on this machine");
    uncheckBuiltinMasks(w);
    w.eFileType->setText("*.tmp");
    w.DirectoryListBox1->setDirectory(tree.root());
    QTest::mouseClick(w.suiButton2, Qt::LeftButton);
    QCOMPARE(w.suiCheckListBox1->entries().count(), 2u);

    w.eFileType->setText("pellmora-test-no-such-name.*");
    StopRequested = true; // pressed while no search ran
    bool ran = false;
    bool stopSeen = true;
    std::size_t countSeen = 0;
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        stopSeen = StopRequested;
        countSeen = w.suiCheckListBox1->entries().count();
        QTest::mouseClick(w.suiButton3, Qt::LeftButton);
    });
    QTest::mouseClick(w.suiButton4, Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY(!stopSeen);
    QCOMPARE(countSeen, 0u);
    QCOMPARE(w.suiCheckListBox1->entries().count(), 0u);
    QCOMPARE(w.suiCheckListBox1->model()->rowCount(), 0);
}

void SearchWindowTest::drivePickerMovesTheFolderPickerToThePickedDrive() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"sub/"});
    TFTamrix w;
    TDriveComboBox& drives = *w.DriveComboBox1;
    if (drives.driveCount() == 0) QSKIP("no volume is listed on this machine");
    // /proc lies on no drive of the picker, so picking any drive from there moves the
    // folder picker onto it; so does each next pick of another drive.
    w.DirectoryListBox1->setDirectory("/proc");
    int moves = 0;
    for (std::size_t i = 0; i < drives.driveCount(); ++i) {
        const std::string root = drives.driveRoot(i);
        if (::access(root.c_str(), R_OK | X_OK) != 0) continue; // not ours to enter
        pickDrive(drives, i);
        QCOMPARE(drives.currentIndex(), static_cast<int>(i));
        const QString folder = QString::fromStdString(w.DirectoryListBox1->directory());
        QCOMPARE(QString::fromStdString(platform::volumeRootOf(folder.toStdString())),
                 QString::fromStdString(root));
        QCOMPARE(QString::fromStdString(platform::currentDirectory()), folder);
        ++moves;
    }
    QVERIFY(moves > 0);
    // The drive the folder picker is on already: it stays in its folder.
    const std::string here = platform::volumeRootOf(tree.root());
    for (std::size_t i = 0; i < drives.driveCount(); ++i) {
        if (drives.driveRoot(i) != here) continue;
        w.DirectoryListBox1->setDirectory(tree.path("sub"));
        const QString folder = QString::fromStdString(w.DirectoryListBox1->directory());
        pickDrive(drives, i);
        QCOMPARE(QString::fromStdString(w.DirectoryListBox1->directory()), folder);
        QCOMPARE(QString::fromStdString(platform::currentDirectory()), folder);
    }
    // The found-files list and the status line are not touched.
    QCOMPARE(w.suiCheckListBox1->entries().count(), 1u);
    QCOMPARE(w.statusText(), QString());
}

void SearchWindowTest::folderPickerShowsNamesOnOneLineInTheirOrder() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    // A line break and a right-to-left override (U+202E) in folder names, the way down
    // included.
    const std::string up = "nl\nup";
    const std::string overridden = up + "/rtl\u202Edir";
    tree.make({up + "/", overridden + "/", up + "/plain/"});
    TFTamrix w;
    w.DirectoryListBox1->setDirectory(tree.path(up));
    QStringList rows;
    for (int i = 0; i < w.DirectoryListBox1->count(); ++i)
        rows << w.DirectoryListBox1->item(i)->text().trimmed();
    QVERIFY2(rows.contains("nl\\nup"), qPrintable(rows.join('|')));
    QVERIFY2(rows.contains("rtl\\u202Edir"), qPrintable(rows.join('|')));
    QVERIFY(rows.contains("plain"));
    // Opening the row goes to the folder's exact bytes.
    const int row = static_cast<int>(rows.indexOf("rtl\\u202Edir"));
    emit w.DirectoryListBox1->itemActivated(w.DirectoryListBox1->item(row));
    QCOMPARE(QString::fromStdString(platform::currentDirectory()),
             QString::fromStdString(tree.path(overridden)));
}

static pellmora::test::RegisterWindowTest<SearchWindowTest> registration;

#include "search_window_test.moc"
