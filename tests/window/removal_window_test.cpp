// Delete, Delete all and Clear system driven through the real window.
#include "test_registry.h"
#include "window_fixture.h"

#include "posix/scoped_env.h"

#include "lang/language.h"
#include "removal/cleanup_script.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>

using namespace pellmora;
namespace fs = std::filesystem;

namespace {

// Searches folder for masks alone: every entry in cbFileTypeList is unticked so only the typed
// masks apply, then Search (suiButton2) is clicked. Callers read the found list right after the
// click, so the search must finish within it.
void searchOnly(TFTamrix& w, const std::string& folder, const QString& masks) {
    w.eFileType->setText(masks);
    test::setAllChecked(*w.cbFileTypeList, false);
    w.DirectoryListBox1->setDirectory(folder);
    QTest::mouseClick(w.suiButton2, Qt::LeftButton);
}

void searchOnly(TFTamrix& w, const test::TempTree& tree, const QString& masks) {
    searchOnly(w, tree.root(), masks);
}

void tickAll(TsuiCheckListBox& list) { test::setAllChecked(list, true); }

// Records the scripts Clear system starts, instead of starting them.
struct FakeLauncher {
    std::vector<std::string> started;
    // Default member initialisers run before the constructor body, so the launcher in place before
    // this object, such as main's aborting one, is saved before it is replaced, and the destructor
    // puts it back.
    removal::ScriptLauncher saved = removal::scriptLauncher();
    FakeLauncher() {
        // The fake reports success without starting anything. Because it captures this, the object
        // must stay in place, neither copied nor moved, for as long as a click could start a
        // script.
        removal::scriptLauncher() = [this](const platform::ScriptFile& script) {
            started.push_back(script.path());
            return true;
        };
    }
    ~FakeLauncher() { removal::scriptLauncher() = saved; }
};

} // namespace

class RemovalWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and resets the language to English, so texts such as "Del…OK"
    // compare the same whatever a previous test picked from the menu.
    void init() { lang::LangBase = lang::kEnglish; }
    void deleteRemovesExactlyTheCheckedFiles();
    void deleteAllKeepsWhatCouldNotBeRemoved();
    void oddNamesAndLinksAreRemovedExactly();
    void aSearchDuringAPassLosesNoneOfItsFiles_data();
    void aSearchDuringAPassLosesNoneOfItsFiles();
    void clearSystemWritesTheScriptAndLocksItsButton();
    void clearSystemCreateFailureShowsInTheStatusLine();
};

void RemovalWindowTest::deleteRemovesExactlyTheCheckedFiles() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"a.tmp", "b.tmp", "c.tmp", "d.tmp"});
    TFTamrix w;
    w.English1->trigger();
    searchOnly(w, tree, "*.tmp");
    QCOMPARE(w.suiCheckListBox1->entries().count(), 4u);
    test::tick(*w.suiCheckListBox1, tree.path("b.tmp"));
    test::tick(*w.suiCheckListBox1, tree.path("d.tmp"));
    // suiButton5 deletes only ticked entries: b and d go, while a and c stay listed and unticked.
    QTest::mouseClick(w.suiButton5, Qt::LeftButton);
    QVERIFY(!fs::exists(tree.path("b.tmp")));
    QVERIFY(!fs::exists(tree.path("d.tmp")));
    QVERIFY(fs::exists(tree.path("a.tmp")) && fs::exists(tree.path("c.tmp")));
    auto rest = test::listed(*w.suiCheckListBox1);
    std::sort(rest.begin(), rest.end());
    QCOMPARE(rest, (std::vector<std::string>{tree.path("a.tmp"), tree.path("c.tmp")}));
    for (std::size_t i = 0; i < w.suiCheckListBox1->entries().count(); ++i)
        QVERIFY(!w.suiCheckListBox1->entries().checked(i));
    // Only the prefix and suffix are pinned, because whether b or d was removed last decides the
    // middle of the text.
    QVERIFY(w.statusText().startsWith("Del" + QString::fromStdString(tree.root())));
    QVERIFY(w.statusText().endsWith(".tmpOK"));
    QCOMPARE(w.suiCheckListBox2->entries().count(), 0u);
}

void RemovalWindowTest::deleteAllKeepsWhatCouldNotBeRemoved() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"keep.txt", "x.tmp", "gone.tmp"});
    TFTamrix w;
    w.English1->trigger();
    searchOnly(w, tree, "*.tmp");
    // Removing the file after the search leaves a listed entry that cannot be deleted.
    fs::remove(tree.path("gone.tmp")); // vanished after the search
    bool lockedDuringPass = false;
    QTimer::singleShot(0, &w, [&] { lockedDuringPass = !w.suiButton1->isEnabled(); });
    QTest::mouseClick(w.suiButton1, Qt::LeftButton);
    QVERIFY(lockedDuringPass);
    QVERIFY(w.suiButton1->isEnabled());
    QVERIFY(!fs::exists(tree.path("x.tmp")));
    QVERIFY(fs::exists(tree.path("keep.txt")));
    // Only the entry that failed stays listed; x.tmp leaves the list once it is deleted.
    QCOMPARE(test::listed(*w.suiCheckListBox1), (std::vector<std::string>{tree.path("gone.tmp")}));
    // The failure text is the last one set unless x.tmp came after it.
    const QString failed = "Del" + QString::fromStdString(tree.path("gone.tmp")) + "Defeated";
    const QString deleted = "Del" + QString::fromStdString(tree.path("x.tmp")) + "OK";
    QVERIFY(w.statusText() == failed || w.statusText() == deleted);
}

void RemovalWindowTest::oddNamesAndLinksAreRemovedExactly() {
    test::WindowSandbox sandbox;
    test::TempTree tree;
    const std::string odd = "caf\xE9 \xFF.tmp";
    tree.makeFile(odd);
    tree.make({"target.txt", "link.tmp -> target.txt"});
    TFTamrix w;
    searchOnly(w, tree, "*.tmp");
    // Two matches, the odd-named file and the link; target.txt does not match *.tmp.
    QCOMPARE(w.suiCheckListBox1->entries().count(), 2u);
    QTest::mouseClick(w.suiButton1, Qt::LeftButton);
    // symlink_status looks at the entry itself, so a leftover link counts as existing even when
    // its target is gone.
    QVERIFY(!fs::exists(fs::symlink_status(tree.path(odd))));
    QVERIFY(!fs::exists(fs::symlink_status(tree.path("link.tmp"))));
    QVERIFY(fs::exists(tree.path("target.txt"))); // the link went, not its target
    QCOMPARE(w.suiCheckListBox1->entries().count(), 0u);
}

void RemovalWindowTest::aSearchDuringAPassLosesNoneOfItsFiles_data() {
    QTest::addColumn<bool>("deleteAll");
    QTest::newRow("Delete all") << true;
    QTest::newRow("Delete, all ticked") << false;
}

// Search pressed in another folder while a pass runs, the new list then ticked: the pass
// removes only what was listed at its click, and the new list is what shows afterwards.
void RemovalWindowTest::aSearchDuringAPassLosesNoneOfItsFiles() {
    QFETCH(bool, deleteAll);
    test::WindowSandbox sandbox;
    test::TempTree tree;
    tree.make({"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/a4.tmp", "B/report.tmp", "B/draft.tmp"});
    TFTamrix w;
    searchOnly(w, tree.path("A"), "*.tmp");
    QCOMPARE(w.suiCheckListBox1->entries().count(), 4u);
    tickAll(*w.suiCheckListBox1);
    bool searched = false, lockedDuringPass = false;
    // The timer fires inside the pass's click. It records that both delete buttons are locked,
    // runs a whole search in B and ticks all of B. The pass must still remove exactly A's four
    // files, and B's list is what remains shown.
    QTimer::singleShot(0, &w, [&] {
        lockedDuringPass = !w.suiButton1->isEnabled() && !w.suiButton5->isEnabled();
        w.DirectoryListBox1->setDirectory(tree.path("B"));
        QTest::mouseClick(w.suiButton2, Qt::LeftButton);
        tickAll(*w.suiCheckListBox1);
        searched = true;
    });
    QTest::mouseClick(deleteAll ? w.suiButton1 : w.suiButton5, Qt::LeftButton);
    QVERIFY(searched);
    QVERIFY(lockedDuringPass);
    QVERIFY(w.suiButton1->isEnabled() && w.suiButton5->isEnabled());
    for (const char* name : {"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/a4.tmp"})
        QVERIFY2(!fs::exists(tree.path(name)), name);
    // Sorted to match the sorted list below: draft before report.
    const std::vector<std::string> b = {tree.path("B/draft.tmp"), tree.path("B/report.tmp")};
    for (const std::string& path : b) QVERIFY2(fs::exists(path), path.c_str());
    auto shown = test::listed(*w.suiCheckListBox1);
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, b);
}

void RemovalWindowTest::clearSystemWritesTheScriptAndLocksItsButton() {
    test::WindowSandbox sandbox;
    test::TempTree install;
    install.make({"pell mora $dir/"});
    TFTamrix w;
    w.setExecutablePath(install.path("pell mora $dir/pellmora"));
    FakeLauncher launcher;
    // The lock lasts two minutes (see the create failure below) and starts only with a
    // click; the test shortens it, and the window times the lock it is given.
    QVERIFY(!w.Timer1->isActive());
    // The 200 ms lock replaces the two-minute default. StopRequested is set first so the click can
    // be seen clearing it.
    w.controller().setClearSystemLock(std::chrono::milliseconds(200));
    StopRequested = true;
    QTest::mouseClick(w.suiButton6, Qt::LeftButton);
    QCOMPARE(w.Timer1->interval(), 200);
    // The script goes next to the executable path given, even though that folder's name holds a
    // space and a $.
    const std::string script = install.path("pell mora $dir/Del.sh");
    QCOMPARE(launcher.started, (std::vector<std::string>{script}));
    QVERIFY(!StopRequested);
    QVERIFY(!w.suiButton6->isEnabled());
    // The expected bytes are rebuilt from the same Linux line list, so the script on disk must
    // match them exactly.
    std::vector<std::string> lines;
    for (auto line : removal::cleanupScriptLines(removal::ScriptPlatform::Linux))
        lines.emplace_back(line);
    QCOMPARE(test::contentOf(script),
             removal::cleanupScriptBytes(lines, removal::ScriptPlatform::Linux));
    // Once the 200 ms lock ends, the button is enabled again within the 2 s allowed, and the timer
    // stays stopped.
    QTRY_VERIFY_WITH_TIMEOUT(w.suiButton6->isEnabled(), 2000);
    QVERIFY(!w.Timer1->isActive()); // one event per Clear system
    QCOMPARE(w.statusText(), QString());
}

void RemovalWindowTest::clearSystemCreateFailureShowsInTheStatusLine() {
    test::WindowSandbox sandbox;
    // Neither the program's folder nor the user's own script folder can take the script:
    // the one is missing, the other's place is taken by a file.
    sandbox.tree().make({"state"});
    // The state folder is pointed at the file made above; ScopedEnv keeps this setting only for
    // the test's scope.
    const test::ScopedEnv state("XDG_STATE_HOME", sandbox.tree().path("state"));
    TFTamrix w;
    w.setExecutablePath(sandbox.tree().path("missing/pellmora"));
    FakeLauncher launcher;
    QTest::mouseClick(w.suiButton6, Qt::LeftButton);
    QVERIFY(launcher.started.empty());
    // The status text names the program folder's path and the system error, and no script is
    // started.
    QCOMPARE(w.statusText(), QString::fromStdString("Cannot create file \"" +
                                                    sandbox.tree().path("missing/Del.sh") +
                                                    "\". No such file or directory"));
    QVERIFY(!w.suiButton6->isEnabled());
    // Even after the failure, the click starts the default two-minute lock, and at most 10 s of it
    // has passed by this check.
    QVERIFY(w.Timer1->isActive());          // the button still comes back when the timer fires,
    QCOMPARE(w.Timer1->interval(), 120000); // two minutes after the click
    QVERIFY(w.Timer1->remainingTime() > 110000);
}

static pellmora::test::RegisterWindowTest<RemovalWindowTest> registration;
#include "removal_window_test.moc"
