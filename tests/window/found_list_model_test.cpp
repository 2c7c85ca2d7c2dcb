// The found list as a Qt model: views told about appends in batches, and about a list
// that was cleared and refilled behind the model's back.
#include "test_registry.h"

#include "ui/qt/found_list_model.h"

#include <QtTest>

#include <stdexcept>

class FoundListModelTest : public QObject {
    Q_OBJECT
private slots:
    void viewsSeeAppendsOncePublished();
    void aListClearedAndRefilledElsewhereIsShownAnew();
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

static pellmora::test::RegisterWindowTest<FoundListModelTest> registration;

#include "found_list_model_test.moc"
