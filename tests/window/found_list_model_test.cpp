// The found list as a Qt model: views told about appends in batches, sooner while the
// view would show them, and about a list that was cleared and refilled behind the model's
// back.
#include "test_registry.h"

#include "ui/qt/check_list_box.h"
#include "ui/qt/found_list_model.h"

#include <QtTest>

#include <stdexcept>

class FoundListModelTest : public QObject {
    Q_OBJECT
private slots:
    void viewsSeeAppendsOncePublished();
    void aListClearedAndRefilledElsewhereIsShownAnew();
    void appendsBelowTheViewWaitLonger();
};

void FoundListModelTest::viewsSeeAppendsOncePublished() {
    pellmora::ui::FoundList list;
    FoundListModel model;
    model.bind(list);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 1000; ++i) {
        list.append("/x" + std::to_string(i));
        model.appended();
    }
    QCOMPARE(model.count(), 1000u);
    QCOMPARE(model.rowCount(), 0); // not yet told
    model.publish();
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(inserted.size(), 1); // one batch, not a thousand
    list.append("/late");
    model.appended();
    QTRY_COMPARE(model.rowCount(), 1001); // its timer publishes it without being asked
    const QModelIndex last = model.index(1000);
    QCOMPARE(model.data(last, Qt::DisplayRole).toString(), QString("/late"));
    QVERIFY(model.setData(last, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.checked(1000));
}

// The window controller owns the list and changes it while the model shows it: a clear
// and refill to the same size must not leave the old rows in the views.
void FoundListModelTest::aListClearedAndRefilledElsewhereIsShownAnew() {
    pellmora::ui::FoundList list;
    for (const char* text : {"/a", "/b"}) list.append(text);
    FoundListModel model;
    model.bind(list);
    QCOMPARE(model.rowCount(), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    list.clear();
    for (const char* text : {"/c", "/d", "/e"}) list.append(text);
    model.publish();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QString("/c"));
    list.clear();
    model.publish();
    QCOMPARE(model.rowCount(), 0);
}

// A search appends thousands of entries a second. While the list box has room below its
// last row they show within a frame or two; once they would only lengthen the scroll bar,
// the box lays out and repaints its rows far less often.
void FoundListModelTest::appendsBelowTheViewWaitLonger() {
    struct Case {
        const char* what;
        int rows;   // published before the append
        bool atEnd; // the view scrolled to its last row
        bool soon;  // the append is published within a frame or two
    };
    const Case cases[] = {
        {"an empty list", 0, false, true},
        {"a few rows", 3, false, true},
        {"one row short of full", 9, false, true},
        {"rows down to the bottom", 10, false, false},
        {"many rows", 500, false, false},
        {"many rows, scrolled to the end", 500, true, false},
    };
    for (const Case& c : cases) {
        pellmora::ui::FoundList list;
        TsuiCheckListBox box;
        box.setEntries(list);
        for (int i = 0; i < c.rows; ++i) list.append("/row" + std::to_string(i));
        box.entries().publish();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int rowHeight = c.rows > 0 ? box.sizeHintForRow(0) : 16;
        // Ten whole rows fit.
        box.resize(300, 10 * rowHeight + (box.height() - box.viewport()->height()));
        QTRY_COMPARE(box.viewport()->height(), 10 * rowHeight);
        if (c.atEnd) box.scrollToBottom();
        QCoreApplication::processEvents();
        list.append("/appended");
        box.entries().appended();
        const int delay = box.entries().publishDelay();
        QVERIFY2(delay > 0, c.what);
        QVERIFY2((delay <= 50) == c.soon,
                 (std::string(c.what) + ": " + std::to_string(delay) + " ms").c_str());
        QTRY_COMPARE(box.entries().rowCount(), c.rows + 1); // published all the same
    }
}

static pellmora::test::RegisterWindowTest<FoundListModelTest> registration;

#include "found_list_model_test.moc"
