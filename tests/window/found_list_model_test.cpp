// The found-files list's storage: texts kept exactly across its blocks, flags by index,
// views told about appends in batches.
#include "test_registry.h"

#include "ui/qt/found_list_model.h"

#include <QtTest>

#include <random>
#include <stdexcept>

class FoundListModelTest : public QObject {
    Q_OBJECT
private slots:
    void textsSurviveBlockBoundariesExactly();
    void flagsAndIndexesPastTheEnd();
    void viewsSeeAppendsOncePublished();
    void sharedEntriesKeepTheirTextsWhateverTheirListDoes();
};

namespace {
std::vector<std::string> textsOf(const FoundListModel& model) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < model.count(); ++i) texts.emplace_back(model.text(i));
    return texts;
}
} // namespace

void FoundListModelTest::textsSurviveBlockBoundariesExactly() {
    pellmora::ui::TextStore store;
    std::vector<std::string> expected;
    std::mt19937 random(7);
    // Many short texts spill over several 1 MiB blocks; a few are longer than a block;
    // empty texts and bytes that are not UTF-8 are kept as they are.
    for (int i = 0; i < 40000; ++i) {
        std::string text(random() % 120, 'a' + static_cast<char>(i % 26));
        if (i % 997 == 0) text = std::string((1 << 20) + 3 + i % 5, '\xFF');
        if (i % 101 == 0) text.clear();
        expected.push_back(text);
        store.append(text);
    }
    QCOMPARE(store.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (store.at(i) != expected[i]) QFAIL(qPrintable(QString("text %1 differs").arg(i)));
    }
    store.clear();
    QCOMPARE(store.size(), 0u);
    store.append("again");
    QCOMPARE(store.at(0), std::string_view("again"));
}

void FoundListModelTest::flagsAndIndexesPastTheEnd() {
    FoundListModel model;
    model.append("/a");
    model.append("/b");
    model.setChecked(1, true);
    QVERIFY(!model.checked(0));
    QVERIFY(model.checked(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.text(2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.checked(2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.setChecked(5, true));
    model.clear();
    QCOMPARE(model.count(), 0u);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.text(0));
}

void FoundListModelTest::viewsSeeAppendsOncePublished() {
    FoundListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 1000; ++i) model.append("/x" + std::to_string(i));
    QCOMPARE(model.count(), 1000u);
    QCOMPARE(model.rowCount(), 0); // not yet told
    model.publish();
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(inserted.size(), 1); // one batch, not a thousand
    model.append("/late");
    QTRY_COMPARE(model.rowCount(), 1001); // its timer publishes it without being asked
    const QModelIndex last = model.index(1000);
    QCOMPARE(model.data(last, Qt::DisplayRole).toString(), QString("/late"));
    QVERIFY(model.setData(last, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.checked(1000));
}

// What a removal pass does with the found list and the scratch list: what stays goes to
// the scratch list, the found list is cleared and refilled from it.
void FoundListModelTest::sharedEntriesKeepTheirTextsWhateverTheirListDoes() {
    using Texts = std::vector<std::string>;
    FoundListModel found, kept;
    for (const char* text : {"/a", "/b", "/c\xff"}) found.append(text);
    found.setChecked(2, true);
    kept.appendShared(found, 0);
    kept.appendShared(found, 2);
    found.clear();
    found.append("/new");
    QCOMPARE(textsOf(kept), (Texts{"/a", "/c\xff"}));
    QVERIFY(!kept.checked(1));

    found.clear();
    found.appendShared(kept, 1);
    found.appendShared(kept, 0);
    kept.clear();
    QCOMPARE(textsOf(found), (Texts{"/c\xff", "/a"}));
    found.publish();
    QCOMPARE(found.rowCount(), 2);
    QCOMPARE(found.data(found.index(1), Qt::DisplayRole).toString(), QString("/a"));

    // Own texts after shared ones, and shared ones of another list after those.
    found.append("/own");
    kept.append("/other");
    found.appendShared(kept, 0);
    found.appendShared(found, 0);
    QCOMPARE(textsOf(found), (Texts{"/c\xff", "/a", "/own", "/other", "/c\xff"}));
    FoundListModel empty;
    empty.appendShared(found, 4);
    empty.appendShared(kept, 0); // another list's: copied
    QCOMPARE(textsOf(empty), (Texts{"/c\xff", "/other"}));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, empty.appendShared(kept, 1));
    QCOMPARE(empty.count(), 2u);
}

static pellmora::test::RegisterWindowTest<FoundListModelTest> registration;

#include "found_list_model_test.moc"
