/*
 * Tests of the main window's start-up, language and settings handling, each run inside a
 * WindowSandbox. Every test seeds the state first, before it constructs TFTamrix, because the
 * window reads that state while it is being built. The state can be a stored value, a hand-written
 * hive file or a lock held by another process. Afterwards the tests read captions, the status
 * line, the built-in mask check states and stored values back. The helpers in the anonymous
 * namespace gather captions and mask flags so that a test can compare them in one comparison.
 */
#include "test_registry.h"
#include "window_fixture.h"

#include "lang/language.h"
#include "lang/settings_store.h"
#include "platform/registry.h"
#include "ui/qt/application.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"
#include "ui/qt/title_bar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pellmora;

namespace {

// The key under which the window keeps its language base as the string value "BeginStr"; tests
// write it to seed a language and read it to check what start-up stored.
const char* kLanguageKey = "SOFTWARE\\Microsoft\\IEX";

// Writes a value with an explicit type, so a test can store something lang::WriteRegString can't,
// such as a non-string value. A failed QVERIFY here records the failure but returns only from this
// helper.
void store(const std::string& key, const std::string& name, platform::RegValue value) {
    auto hive = platform::RegistryKey::openForWrite(key);
    QVERIFY(hive);
    QVERIFY(hive->set(name, value));
}

// The order matches the expected list in languageMenuRecaptionsAtOnceAndSurvivesARestart: window
// title, form caption, the six buttons, then both tab texts.
QStringList captions(const TFTamrix& w) {
    return {w.windowTitle(),
            w.suiForm1->caption(),
            w.suiButton1->text(),
            w.suiButton2->text(),
            w.suiButton3->text(),
            w.suiButton4->text(),
            w.suiButton5->text(),
            w.suiButton6->text(),
            w.suiPageControl1->tabText(0),
            w.suiPageControl1->tabText(1)};
}

// One flag per built-in mask entry, in list order; after a full first start there are 27, all set
// except the first.
std::vector<bool> builtinFlags(const TFTamrix& w) {
    std::vector<bool> flags;
    for (std::size_t i = 0; i < w.cbFileTypeList->entries().count(); ++i)
        flags.push_back(w.cbFileTypeList->entries().checked(i));
    return flags;
}

// 26 when start-up got through checking the built-in masks, 0 when it stopped before that step.
long checkedCount(const TFTamrix& w) {
    const auto flags = builtinFlags(w);
    return std::count(flags.begin(), flags.end(), true);
}

} // namespace

class TamrixTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartSpeaksTheDefaultLanguageAndStoresIt();
    void storedLanguageTexts_data();
    void storedLanguageTexts();
    void storedValueOfAnotherTypeEndsTheStartUp();
    void handEditedSettingsFileIsRead();
    void unparseableSettingsFileIsSetAsideAndTheStatusLineSaysSo();
    void heldSettingsLockDelaysTheStartOnlyAWhileAndTheStatusLineSaysSo();
    void interfaceFontGoesToTheFourteenComponents();
    void languageMenuRecaptionsAtOnceAndSurvivesARestart();
    void windowMenuSpeaksTheLanguage_data();
    void windowMenuSpeaksTheLanguage();
    void pagesAreEnabledOnlyWhileShown();
    void errorEscapingAHandlerShowsOnlyInTheStatusLine();
};

void TamrixTest::firstStartSpeaksTheDefaultLanguageAndStoresIt() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    // LangText reads the global LangBase, so it is set to the default base here to build the
    // expected caption in the default language.
    const std::int32_t base = lang::DefaultLanguageBase();
    lang::LangBase = base;
    QCOMPARE(w.suiForm1->caption(), QString::fromStdString(lang::LangText(1) + lang::LangText(2)));
    QCOMPARE(w.windowTitle(), QString("Tamrix")); // the application's title, for the task bar
    // The first start writes the default base into the store as decimal text.
    QCOMPARE(lang::ReadRegString("BeginStr", kLanguageKey), std::to_string(base));
    QCOMPARE(w.statusText(), QString());
    // The found-files list starts with a single empty, unchecked entry.
    QCOMPARE(w.suiCheckListBox1->entries().count(), 1u);
    QCOMPARE(w.suiCheckListBox1->entries().text(0), std::string_view());
    QVERIFY(!w.suiCheckListBox1->entries().checked(0));
    std::vector<bool> expected(27, true);
    expected[0] = false; // "*.log" stays clear
    QCOMPARE(builtinFlags(w), expected);
    QCOMPARE(w.cbFileTypeList->entries().text(0), std::string_view("*.log"));
    QCOMPARE(w.eFileType->text(), QString("*.tmp,*.~*"));
    // 30 components registered by the window.
    QCOMPARE(w.components().size(), 30u);
}

void TamrixTest::storedLanguageTexts_data() {
    QTest::addColumn<QString>("stored");
    // Search all's caption differs in every language. Empty: the default language's.
    QTest::addColumn<QString>("searchAllCaption");
    // An empty status column means the status line stays empty.
    QTest::addColumn<QString>("status");
    QTest::newRow("simplified") << "10000"
                                << "全盘搜索"
                                << "";
    QTest::newRow("traditional") << "30000"
                                 << "全盤搜索"
                                 << "";
    // A leading blank is accepted, yet a trailing blank (next-but-two row) is rejected with the
    // "not a valid integer value" status.
    QTest::newRow("leading blank") << " 30000"
                                   << "全盤搜索"
                                   << "";
    QTest::newRow("hex") << "$9C40"
                         << "総合検索"
                         << "";
    QTest::newRow("english") << "20000"
                             << "Search All"
                             << "";
    QTest::newRow("trailing blank") << "30000 "
                                    << ""
                                    << "'30000 ' is not a valid integer value";
    QTest::newRow("no number") << "abc"
                               << ""
                               << "'abc' is not a valid integer value";
    // A value that parses as a number but names no language also falls back, with its own status
    // text.
    QTest::newRow("unknown base")
        << "12345"
        << ""
        << "'12345' is not a known language; the default language is used";
}

void TamrixTest::storedLanguageTexts() {
    QFETCH(QString, stored);
    QFETCH(QString, searchAllCaption);
    QFETCH(QString, status);
    test::WindowSandbox sandbox;
    lang::WriteRegString("BeginStr", stored.toStdString(), kLanguageKey);
    TFTamrix w;
    // When the caption column is empty, the expected caption is LangText(6) computed under the
    // default base, i.e. the default language's Search all caption.
    const bool fallsBack = searchAllCaption.isEmpty();
    if (fallsBack) {
        lang::LangBase = lang::DefaultLanguageBase();
        searchAllCaption = QString::fromStdString(lang::LangText(6));
    }
    QCOMPARE(w.suiButton4->text(), searchAllCaption);
    QCOMPARE(w.statusText(), status);
    // A bad stored value no longer ends the start-up: the rest still runs and the
    // default language replaces it in the store.
    QCOMPARE(checkedCount(w), 26);
    if (fallsBack)
        QCOMPARE(lang::ReadRegString("BeginStr", kLanguageKey),
                 std::to_string(lang::DefaultLanguageBase()));
}

void TamrixTest::storedValueOfAnotherTypeEndsTheStartUp() {
    test::WindowSandbox sandbox;
    // Stored as a DWORD rather than a string: start-up stops at reading it, so the captions stay
    // as designed and no mask is checked, yet WebBrowser2 is still created.
    store(kLanguageKey, "BeginStr", {platform::kRegDword, std::string("\x20\x4e\0\0", 4)});
    TFTamrix w;
    QCOMPARE(w.statusText(), QString("Invalid data type for 'BeginStr'"));
    QCOMPARE(w.suiButton2->text(), QString("搜索")); // design captions stay
    QCOMPARE(w.suiButton1->text(), QString("全部清除"));
    QCOMPARE(checkedCount(w), 0);
    QVERIFY(w.WebBrowser2 != nullptr);
}

void TamrixTest::handEditedSettingsFileIsRead() {
    test::WindowSandbox sandbox;
    // A BOM, CRLF line ends and blanks around the section name and '=' must all be tolerated by
    // the hive parser.
    std::ofstream(sandbox.tree().path("hive.reg"), std::ios::binary)
        << "\xef\xbb\xbfPellmora hive 1\r\n\r\n[ SOFTWARE\\Microsoft\\IEX ]\r\n\"BeginStr\" = "
           "\"30000\"\r\n";
    TFTamrix w;
    QCOMPARE(w.statusText(), QString());
    QCOMPARE(w.suiButton4->text(), QString("全盤搜索")); // Traditional, not Simplified
    QCOMPARE(checkedCount(w), 26);
}

void TamrixTest::unparseableSettingsFileIsSetAsideAndTheStatusLineSaysSo() {
    test::WindowSandbox sandbox;
    const std::string hive = sandbox.tree().path("hive.reg");
    const std::string text = "Pellmora hive 1\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\"=30000\n";
    std::ofstream(hive, std::ios::binary) << text;
    TFTamrix w;
    std::string keptAs;
    // The set-aside file has a suffix after "hive.reg.bad-" that the test can't predict, so it
    // scans the folder for the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.tree().path("")))
        if (entry.path().filename().string().starts_with("hive.reg.bad-"))
            keptAs = entry.path().filename().string();
    QVERIFY(!keptAs.empty());
    QCOMPARE(w.statusText(), QString::fromStdString("Settings file '" + hive +
                                                    "' broken at line 3; set aside, a fresh "
                                                    "one started"));
    // At the design width the status line shows the file and the line that broke.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 746 is the design width; at it the shown status text must still hold the file name and the
    // line.
    QCOMPARE(w.width(), 746);
    QVERIFY2(w.StatusBar1->shownText().contains(
                 QString::fromStdString("'" + hive + "' broken at line 3")),
             qPrintable(w.StatusBar1->shownText()));
    std::ifstream kept(sandbox.tree().path(keptAs), std::ios::binary);
    // The set-aside copy must keep the broken file's exact bytes.
    QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), text);
    // The start-up went on with a fresh store holding the default language.
    lang::LangBase = lang::DefaultLanguageBase();
    QCOMPARE(w.suiButton2->text(), QString::fromStdString(lang::LangText(5)));
    QCOMPARE(checkedCount(w), 26);
    QCOMPARE(lang::ReadRegString("BeginStr", kLanguageKey),
             std::to_string(lang::DefaultLanguageBase()));
}

// Another process (a hung copy, say) holds the settings lock and keeps it: the window still
// starts, its write of the language given up after a short wait, and the status line says so.
void TamrixTest::heldSettingsLockDelaysTheStartOnlyAWhileAndTheStatusLineSaysSo() {
    test::WindowSandbox sandbox;
    const std::string lock = sandbox.tree().path("hive.reg.lock");
    // The pipe makes the parent wait until the child reports whether it holds the lock, so the
    // window is never built before the lock is taken.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT, 0600);
        // 'y' only when the lock file opened and the exclusive flock succeeded.
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        ::sleep(10); // a start that waited for good would get the lock only now
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    const bool told = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
    // Optional so that the window is built only when the lock is held. The child is killed and
    // reaped before the first QVERIFY, so a failing check can't leave it running.
    std::optional<TFTamrix> w;
    if (told) w.emplace();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    QVERIFY(told);
    // The expected text states a 2 s wait, which is well under the child's 10 s hold.
    QCOMPARE(w->statusText(),
             QString::fromStdString("The setting was not saved: another process held the lock "
                                    "file '" +
                                    lock + "' for 2 s"));
    QCOMPARE(checkedCount(*w), 26); // the start-up went on
}

void TamrixTest::interfaceFontGoesToTheFourteenComponents() {
    test::WindowSandbox sandbox;
    // A font named under a second key must reach 13 widgets at 9 points (six buttons, both check
    // lists, the mask list, the folder list, the tab bar, two sheets) plus the title font, making
    // fourteen.
    lang::WriteRegString("FontPackage", "DejaVu Serif",
                         "SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts");
    TFTamrix w;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             w.suiButton1, w.suiButton2, w.suiButton3, w.suiButton4, w.suiButton5, w.suiButton6,
             w.suiCheckListBox1, w.suiCheckListBox2, w.cbFileTypeList, w.DirectoryListBox1,
             w.suiPageControl1->tabBar(), w.suiTabSheet1, w.suiTabSheet2}) {
        QCOMPARE(widget->font().family(), QString("DejaVu Serif"));
        QCOMPARE(widget->font().pointSize(), 9);
    }
    QCOMPARE(w.suiForm1->titleFont().family(), QString("DejaVu Serif"));
    QVERIFY(!w.suiForm1->titleFont().bold());
    QVERIFY(w.suiForm1->titleColor() != QColor(Qt::white));
}

void TamrixTest::languageMenuRecaptionsAtOnceAndSurvivesARestart() {
    test::WindowSandbox sandbox;
    {
        TFTamrix w;
        // Menu order: N1 Simplified, English1, N2 Traditional, N3 Japanese;
        // windowMenuSpeaksTheLanguage_data indexes into this order.
        QCOMPARE(w.PopupMenu1->actions(), (QList<QAction*>{w.N1, w.English1, w.N2, w.N3}));
        w.N3->trigger();
        QCOMPARE(captions(w),
                 (QStringList{"Tamrix", "Pellmora2.4", "すべて削除", "検索", "停止", "総合検索",
                              "削除", "系統削除", "ディレクトリ", "ファイルの種類"}));
        w.English1->trigger();
        QCOMPARE(w.suiButton1->text(), QString("Del All "));
        w.N1->trigger();
        QCOMPARE(w.suiPageControl1->tabText(1), QString("垃圾文件类型"));
        w.N2->trigger();
        QCOMPARE(w.suiButton6->text(), QString("清除系統垃圾"));
        // Only the window's captions follow the language; the menu entries keep their own names.
        QCOMPARE(w.N2->text(), QString("繁體")); // menu captions never change
    }
    TFTamrix again;
    QCOMPARE(again.suiButton4->text(), QString("全盤搜索"));
    // N2 was the last pick, so its base "30000" is stored and the new window starts in
    // Traditional.
    QCOMPARE(lang::ReadRegString("BeginStr", kLanguageKey), std::string("30000"));
}

void TamrixTest::windowMenuSpeaksTheLanguage_data() {
    QTest::addColumn<int>("item");          // in the language menu
    QTest::addColumn<QStringList>("words"); // restore, minimize, maximize, close
    QTest::newRow("Simplified Chinese") << 0 << QStringList{"还原", "最小化", "最大化", "关闭"};
    QTest::newRow("English") << 1 << QStringList{"Restore", "Minimize", "Maximize", "Close"};
    QTest::newRow("Traditional Chinese") << 2 << QStringList{"還原", "最小化", "最大化", "關閉"};
    QTest::newRow("Japanese") << 3 << QStringList{"元のサイズに戻す", "最小化", "最大化", "閉じる"};
}

// The menu of the title bar's icon, and the tips of its buttons, after a switch from
// another language.
void TamrixTest::windowMenuSpeaksTheLanguage() {
    QFETCH(int, item);
    QFETCH(QStringList, words);
    test::WindowSandbox sandbox;
    TFTamrix w;
    // First picks a different language, so the next trigger is a real switch; for item 3 this is
    // index 0, then 3.
    w.PopupMenu1->actions().at((item + 1) % 4)->trigger();
    w.PopupMenu1->actions().at(item)->trigger();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TitleBar* bar = w.suiForm1->titleBar();
    QStringList shown;
    // Every 20 ms while the icon click is handled, the timer looks for the window menu; once it
    // exists, it records the non-separator texts and closes the menu so the click can return.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &w, [&] {
        QMenu* menu = bar->windowMenu();
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) shown << action->text();
        menu->close();
    });
    poll.start(20);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->iconRect().center());
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, words);
    // The button tips use the same words without "restore": minimize, maximize, close.
    QCOMPARE((QStringList{bar->minimizeButton()->toolTip(), bar->maximizeButton()->toolTip(),
                          bar->closeButton()->toolTip()}),
             words.mid(1));
}

void TamrixTest::pagesAreEnabledOnlyWhileShown() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    // Only the page on show is enabled, and switching pages swaps which one is.
    QCOMPARE(w.suiPageControl1->currentWidget(), static_cast<QWidget*>(w.suiTabSheet1));
    QVERIFY(w.suiTabSheet1->isEnabled());
    QVERIFY(!w.suiTabSheet2->isEnabled());
    w.suiPageControl1->setCurrentWidget(w.suiTabSheet2);
    QVERIFY(w.suiTabSheet2->isEnabled());
    QVERIFY(!w.suiTabSheet1->isEnabled());
    w.suiPageControl1->setCurrentWidget(w.suiTabSheet1);
    QVERIFY(w.suiTabSheet1->isEnabled());
    QVERIFY(!w.suiTabSheet2->isEnabled());
}

void TamrixTest::errorEscapingAHandlerShowsOnlyInTheStatusLine() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.setStatusText("before");
    // The exception escapes a queued handler; the window has to turn its message into the status
    // text, replacing "before".
    QTimer::singleShot(0, &w, [] { throw std::runtime_error("Something failed"); });
    QTRY_COMPARE(w.statusText(), QString("Something failed"));
}

static pellmora::test::RegisterWindowTest<TamrixTest> registration;

#include "tamrix_test.moc"
