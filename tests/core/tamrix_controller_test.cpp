// The window's behaviour against a recording fake view: what the controller shows,
// enables, starts and asks for, with no toolkit in the way.
#include "ui/tamrix_controller.h"

#include "core/fake_folders.h"
#include "core/scratch_desktop.h"
#include "core/scratch_store.h"
#include "core/test_tree.h"
#include "lang/language.h"
#include "lang/rows.h"
#include "lang/settings_keys.h"
#include "lang/settings_store.h"
#include "removal/cleanup_script.h"
#include "removal/script_place.h"
#include "search/builtin_masks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <map>
#include <stdexcept>

namespace pellmora::ui {
namespace {

using lang::Row;

const char* controlName(Control control) {
    switch (control) {
    case Control::Form: return "Form";
    case Control::DeleteAll: return "DeleteAll";
    case Control::Search: return "Search";
    case Control::Stop: return "Stop";
    case Control::SearchAll: return "SearchAll";
    case Control::Delete: return "Delete";
    case Control::ClearSystem: return "ClearSystem";
    case Control::FolderPage: return "FolderPage";
    case Control::FileTypesPage: return "FileTypesPage";
    }
    return "?";
}

using Entries = std::vector<std::pair<std::string, bool>>;

Entries entries(const FoundList& list) {
    Entries out;
    for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list.at(i), list.checked(i));
    return out;
}

void fill(FoundList& list, const Entries& content) {
    list.clear();
    for (const auto& [text, checked] : content) {
        list.append(text);
        list.setChecked(list.size() - 1, checked);
    }
}

// Records what the controller does to the window, in order, in `log`.
class FakeView final : public TamrixView {
public:
    std::map<Control, std::string> captions;
    std::map<Control, bool> enabled;
    std::string status;
    std::string maskText = "*.tmp";
    std::vector<std::string> languageMenu;
    std::map<List, std::size_t> appends; // listAppended calls, not logged: one per entry
    std::optional<std::size_t> drive;    // the drive picker's selected item
    std::vector<std::string> script{"line one", "line two"};
    bool timerAvailable = true;
    bool timerRunning = false;
    std::chrono::milliseconds lockDuration{};
    bool busy = false;
    std::vector<std::string> log;
    std::function<void()> onPoll; // a nested command, run by a poll of the system

    void setCaption(Control control, std::string_view text) override {
        captions[control] = text;
        log.push_back("caption " + std::string(controlName(control)));
    }
    void setEnabled(Control control, bool on) override {
        enabled[control] = on;
        log.push_back(std::string(on ? "enable " : "disable ") + controlName(control));
    }
    void setStatusText(std::string_view text) override {
        status = text;
        log.push_back("status " + status);
    }
    std::string maskEditText() override { return maskText; }
    void setMaskEditText(std::string_view text) override { maskText = text; }
    void setLanguageMenu(const std::vector<std::string>& items) override { languageMenu = items; }
    void listChanged(List list) override {
        const char* names[] = {"Found", "Scratch", "Masks"};
        log.push_back(std::string("listChanged ") + names[static_cast<int>(list)]);
    }
    void listAppended(List list) override { ++appends[list]; }
    void folderChanged() override { log.push_back("folderChanged"); }
    std::optional<std::size_t> selectedDrive() override { return drive; }
    std::vector<std::string> scriptLines() override { return script; }
    void setScriptLines(const std::vector<std::string>& lines) override { script = lines; }
    bool startLockTimer(std::chrono::milliseconds duration) override {
        log.push_back("startLockTimer");
        lockDuration = duration;
        timerRunning = timerAvailable;
        return timerAvailable;
    }
    void stopLockTimer() override {
        log.push_back("stopLockTimer");
        timerRunning = false;
    }
    void navigate(std::string_view url) override { log.push_back("navigate " + std::string(url)); }
    bool browserBusy() override { return busy; }
    void setPageScroll(bool scroll) override { log.push_back(scroll ? "scroll on" : "scroll off"); }
    void setInterfaceFont(std::string_view face) override {
        log.push_back("font " + std::string(face));
    }
    void deliverPostedEvents() override { log.push_back("posted"); }
    void pollSystem() override {
        log.push_back("poll");
        // A copy runs: the command may end onPoll, as the first thing it does.
        if (const std::function<void()> command = onPoll) command();
    }
    void showError(const std::exception& error) override {
        status = error.what(); // the error display shows it in the status line
        log.push_back("error " + status);
    }
    void closeWindow() override { log.push_back("close"); }

    bool logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
};

// A controller over a fake view, with a settings store, a desktop and a program folder of
// its own; the language and StopRequested are put back afterwards.
class TamrixControllerTest : public ::testing::Test {
protected:
    TamrixControllerTest() {
        tree.make({"program/", "drive/"});
        m_savedLauncher = removal::scriptLauncher();
        removal::scriptLauncher() = [this](const platform::ScriptFile& script) {
            launched.push_back(script.path());
            return true;
        };
    }
    ~TamrixControllerTest() override {
        removal::scriptLauncher() = m_savedLauncher;
        lang::LangBase = m_savedBase;
        StopRequested = false;
    }

    static void storeLanguage(const std::string& value) {
        lang::WriteRegString(std::string(lang::kLanguageValue), value,
                             std::string(lang::kLanguageKey));
    }
    static std::string storedLanguage() {
        return lang::ReadRegString(std::string(lang::kLanguageValue),
                                   std::string(lang::kLanguageKey));
    }

    test::ScratchStore store;
    test::ScratchDesktop desktop;
    test::TempTree tree;
    FakeView view;
    // One drive, whose root is the folder "drive" of the tree: Search all walks it.
    test::FakeFolders folders = [this] {
        test::FakeFolders made;
        made.drives = {test::driveAt(tree.path("drive"))};
        return made;
    }();
    TamrixController controller{view, tree.path("program/pellmora"), folders};
    std::vector<std::string> launched;

private:
    removal::ScriptLauncher m_savedLauncher;
    std::int32_t m_savedBase = lang::LangBase;
};

// Which string-table row each control's caption comes from.
const std::vector<std::pair<Control, Row>> kCaptionRows = {
    {Control::DeleteAll, Row::DeleteAll},
    {Control::Search, Row::Search},
    {Control::Stop, Row::Stop},
    {Control::SearchAll, Row::SearchAll},
    {Control::Delete, Row::Delete},
    {Control::ClearSystem, Row::ClearSystem},
    {Control::FolderPage, Row::FolderPage},
    {Control::FileTypesPage, Row::FileTypesPage},
};

void expectCaptionsOf(const FakeView& view, std::int32_t base) {
    const std::int32_t saved = lang::LangBase;
    lang::LangBase = base;
    EXPECT_EQ(view.captions.at(Control::Form),
              lang::LangText(Row::AppName) + lang::LangText(Row::Version));
    for (const auto& [control, row] : kCaptionRows)
        EXPECT_EQ(view.captions.at(control), lang::LangText(row)) << controlName(control);
    lang::LangBase = saved;
}

// What the window shows before the start-up sequence: the window description's texts.
TEST_F(TamrixControllerTest, TheStartTextsAreTheDesignCaptionsMasksMenuAndScript) {
    const std::pair<Control, std::string> designCaptions[] = {
        {Control::Form, "Pellmora 2.4"},
        {Control::DeleteAll, "全部清除"},
        {Control::Search, "搜索"},
        {Control::Stop, "停止"},
        {Control::SearchAll, "全盘搜索"},
        {Control::Delete, "删除"},
        {Control::ClearSystem, "清除系统垃圾"},
        {Control::FolderPage, "目录"},
        {Control::FileTypesPage, "垃圾文件类型"},
    };
    lang::LangBase = lang::kEnglish; // the design captions don't follow the language
    view.maskText.clear();
    controller.showStartTexts();
    for (const auto& [control, caption] : designCaptions)
        EXPECT_EQ(view.captions.at(control), caption) << controlName(control);
    EXPECT_EQ(view.captions.size(), std::size(designCaptions));
    EXPECT_EQ(view.maskText, "*.tmp,*.~*");
    EXPECT_EQ(view.languageMenu, (std::vector<std::string>{"中文", "English", "繁體", "日本語"}));
    const auto lines = removal::cleanupScriptLines(removal::nativeScriptPlatform());
    EXPECT_EQ(view.script, std::vector<std::string>(lines.begin(), lines.end()));
    EXPECT_EQ(view.status, "");
    EXPECT_TRUE(view.enabled.empty());
}

TEST_F(TamrixControllerTest, StartUpAppliesTheStoredLanguageThenPageMasksAndFont) {
    storeLanguage("30000");
    lang::WriteRegString(std::string(lang::kFontValue), "Tahoma", std::string(lang::kFontKey));
    controller.startUp();
    EXPECT_EQ(lang::LangBase, lang::kTraditionalChinese);
    expectCaptionsOf(view, lang::kTraditionalChinese);
    EXPECT_EQ(storedLanguage(), "30000");
    EXPECT_EQ(view.status, "");
    for (std::size_t i = 0; i < search::kBuiltinMasks.size(); ++i)
        EXPECT_EQ(controller.list(List::Masks).checked(i), i != 0) << search::kBuiltinMasks[i];
    // Captions first, then the product page, then the font on everything.
    const auto at = [&](const std::string& entry) {
        return std::find(view.log.begin(), view.log.end(), entry) - view.log.begin();
    };
    const std::string page = "navigate " + lang::LangText(Row::ProductPage);
    ASSERT_TRUE(view.logged(page));
    EXPECT_LT(at("caption FolderPage"), at(page));
    EXPECT_LT(at(page), at("font Tahoma"));
    EXPECT_EQ(view.log.back(), "font Tahoma");
}

TEST_F(TamrixControllerTest, AStoredValueThatNamesNoLanguageIsSaidAndTheDefaultUsed) {
    const struct {
        std::string stored, status;
    } cases[] = {
        {"", ""},
        {"abc", "'abc' is not a valid integer value"},
        {"12345", "'12345' is not a known language; the default language is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeLanguage(c.stored);
        view.status.clear();
        controller.startUp();
        EXPECT_EQ(lang::LangBase, lang::DefaultLanguageBase());
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(storedLanguage(), std::to_string(lang::DefaultLanguageBase()));
        expectCaptionsOf(view, lang::DefaultLanguageBase());
    }
}

TEST_F(TamrixControllerTest, EachLanguageMenuItemSwitchesEveryCaptionAndIsStored) {
    for (const std::int32_t base :
         {lang::kSimplifiedChinese, lang::kEnglish, lang::kTraditionalChinese, lang::kJapanese}) {
        SCOPED_TRACE(base);
        controller.chooseLanguage(base);
        EXPECT_EQ(lang::LangBase, base);
        expectCaptionsOf(view, base);
        EXPECT_EQ(storedLanguage(), std::to_string(base));
    }
}

TEST_F(TamrixControllerTest, ClearSystemLocksItsButtonWritesTheScriptAndStartsIt) {
    StopRequested = true;
    controller.clearSystem();
    EXPECT_FALSE(StopRequested);
    EXPECT_EQ(view.enabled.at(Control::ClearSystem), false);
    EXPECT_TRUE(view.timerRunning);
    EXPECT_EQ(view.lockDuration, std::chrono::minutes(2));
    const auto platform = removal::nativeScriptPlatform();
    const std::string script = removal::cleanupScriptPath(tree.path("program/pellmora"), platform);
    EXPECT_EQ(launched, std::vector<std::string>{script});
    EXPECT_EQ(view.status, "");
    // The timer gives the button back, once.
    controller.unlockClearSystem();
    EXPECT_EQ(view.enabled.at(Control::ClearSystem), true);
    EXPECT_FALSE(view.timerRunning);
}

TEST_F(TamrixControllerTest, ClearSystemWithoutATimerSaysSoAndWritesNothing) {
    view.timerAvailable = false;
    controller.clearSystem();
    EXPECT_EQ(view.status, "Not enough timers available");
    EXPECT_EQ(view.enabled.at(Control::ClearSystem), false); // locked before the timer was asked
    EXPECT_TRUE(launched.empty());
    const auto platform = removal::nativeScriptPlatform();
    EXPECT_FALSE(std::filesystem::exists(
        removal::cleanupScriptPath(tree.path("program/pellmora"), platform)));
}

TEST_F(TamrixControllerTest, SearchListsWhatTheFolderHoldsAndStopClearsNothing) {
    tree.make({"a.tmp", "b.txt", "sub/c.tmp"});
    controller.openFolder(tree.root());
    fill(controller.list(List::Found), {{"old entry", true}});
    StopRequested = true;
    controller.search();
    EXPECT_FALSE(StopRequested);
    std::vector<std::string> found;
    for (const auto& [text, checked] : entries(controller.list(List::Found))) found.push_back(text);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{tree.path("a.tmp"), tree.path("sub/c.tmp")}));
    EXPECT_EQ(view.log.back(), "listChanged Found");
    controller.stop();
    EXPECT_TRUE(StopRequested);
}

TEST_F(TamrixControllerTest, DeleteAllRemovesEveryFoundFileAndDisablesItselfMeanwhile) {
    tree.make({"a.tmp", "b.tmp"});
    fill(controller.list(List::Found), {{tree.path("a.tmp"), false}, {tree.path("b.tmp"), true}});
    controller.deleteAll();
    EXPECT_EQ(controller.list(List::Found).size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(tree.path("a.tmp")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("b.tmp")));
    EXPECT_TRUE(view.logged("disable DeleteAll"));
    EXPECT_EQ(view.enabled.at(Control::DeleteAll), true);
    EXPECT_EQ(view.status,
              lang::LangText(Row::Delete) + tree.path("b.tmp") + lang::LangText(Row::Succeeded));
}

// The window's found list carries what Search saw of each file to Delete all: a file saved
// over a listed one in between stays, and stays listed.
TEST_F(TamrixControllerTest, DeleteAllLeavesAFileSavedOverAListedOne) {
    tree.make({"a.tmp", "sub/b.tmp"});
    controller.openFolder(tree.root());
    controller.search();
    ASSERT_EQ(controller.list(List::Found).size(), 2u);
    tree.makeFile("a.new", "new");
    std::filesystem::rename(tree.path("a.new"), tree.path("a.tmp"));
    controller.deleteAll();
    EXPECT_TRUE(std::filesystem::exists(tree.path("a.tmp")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("sub/b.tmp")));
    EXPECT_EQ(entries(controller.list(List::Found)), (Entries{{tree.path("a.tmp"), false}}));
}

TEST_F(TamrixControllerTest, TheListsStartWithOneEmptyEntryAndTheBuiltinMasksUnchecked) {
    EXPECT_EQ(entries(controller.list(List::Found)), (Entries{{"", false}}));
    EXPECT_EQ(controller.list(List::Scratch).size(), 0u);
    Entries masks;
    for (std::string_view mask : search::kBuiltinMasks) masks.emplace_back(mask, false);
    EXPECT_EQ(entries(controller.list(List::Masks)), masks);
}

TEST_F(TamrixControllerTest, DeleteKeepsTheUncheckedEntriesExactlyAndTellsTheView) {
    tree.make({"a.tmp", "b.tmp", "c.tmp"});
    // Bytes that are no UTF-8, a name that is gone and an empty entry stay as they were.
    const std::string odd = tree.path("d\xff\xfe.tmp");
    fill(controller.list(List::Found), {{tree.path("a.tmp"), true},
                                        {odd, false},
                                        {tree.path("b.tmp"), false},
                                        {"", false},
                                        {tree.path("c.tmp"), true},
                                        {tree.path("gone.tmp"), false}});
    view.log.clear();
    controller.deleteChecked();
    EXPECT_EQ(entries(controller.list(List::Found)), (Entries{{odd, false},
                                                              {tree.path("b.tmp"), false},
                                                              {"", false},
                                                              {tree.path("gone.tmp"), false}}));
    EXPECT_FALSE(std::filesystem::exists(tree.path("a.tmp")));
    EXPECT_TRUE(std::filesystem::exists(tree.path("b.tmp")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("c.tmp")));
    // The found list was shown anew as it is at the end, the scratch list emptied.
    EXPECT_EQ(view.appends[List::Scratch], 4u);
    EXPECT_EQ(controller.list(List::Scratch).size(), 0u);
    EXPECT_EQ(view.log.back(), "listChanged Found");
}

TEST_F(TamrixControllerTest, TheProductPageLosesItsScrollBarsOnceNoLongerBusy) {
    view.busy = true;
    controller.pageLoaded();
    EXPECT_FALSE(view.logged("scroll off"));
    view.busy = false;
    controller.pageLoaded();
    EXPECT_TRUE(view.logged("scroll off"));
}

// A folder opened in the folder picker, or a drive picked, moves the picker's model and the
// window shows it; one that can't be entered leaves the folder and says why in the
// window's error display, the status line untouched otherwise.
TEST_F(TamrixControllerTest, APickerChangeMovesTheModelOrShowsWhyItCant) {
    const std::string drive = tree.path("drive");
    const std::string other = tree.path("other");
    const struct {
        const char* what;
        std::optional<std::size_t> pickedDrive; // none: a folder opened instead
        std::string refused;
        std::string folder; // afterwards
        std::string error;  // the error display's text; empty for none
    } cases[] = {
        {"a folder opened", std::nullopt, "", other, ""},
        {"a folder that can't be entered", std::nullopt, other, "/start",
         folderChangeError(other, platform::SystemError{EACCES})},
        {"a drive picked", 0, "", drive, ""},
        {"a drive that can't be entered", 0, drive, "/start",
         folderChangeError(drive, platform::SystemError{EACCES})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeFolders system;
        system.drives = {test::driveAt(drive)};
        if (!c.refused.empty()) system.refused[c.refused] = EACCES;
        FakeView window;
        TamrixController picking(window, tree.path("program/pellmora"), system);
        window.drive = c.pickedDrive;
        if (c.pickedDrive)
            picking.changeDrive();
        else
            picking.openFolder(other);
        EXPECT_EQ(picking.folderPicker().folder(), c.folder);
        std::vector<std::string> log = {"folderChanged"};
        if (!c.error.empty()) log.push_back("error " + c.error);
        EXPECT_EQ(window.log, log);
        // The drive picker shows the drive picked, whether or not the folder could follow.
        EXPECT_EQ(picking.folderPicker().shownDrive(),
                  c.pickedDrive ? c.pickedDrive : std::optional<std::size_t>());
    }
}

TEST_F(TamrixControllerTest, ACloseDuringACommandWaitsForTheOutermostHandler) {
    tree.make({"a.tmp"});
    controller.openFolder(tree.root());
    bool closedInside = false;
    view.onPoll = [&] {
        view.onPoll = nullptr;
        closedInside = controller.closeRequested();
        // A nested command that fails: its error shows, the close still waits.
        controller.runHandler([] { throw std::runtime_error("nested failure"); });
    };
    controller.search();
    EXPECT_FALSE(closedInside);
    EXPECT_TRUE(view.logged("error nested failure"));
    ASSERT_TRUE(view.logged("close"));
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "close"), 1);
    // The close comes after the search's last step.
    EXPECT_EQ(view.log.back(), "close");
    EXPECT_EQ(view.log[view.log.size() - 2], "listChanged Found");
    // Outside any handler a close goes ahead at once.
    EXPECT_TRUE(controller.closeRequested());
}

std::chrono::steady_clock::time_point g_fakeNow;
std::chrono::steady_clock::time_point fakeNow() { return g_fakeNow; }

TEST_F(TamrixControllerTest, TheSystemIsPolledAtMostOnceAMillisecond) {
    using namespace std::chrono_literals;
    controller.setClock(&fakeNow);
    g_fakeNow = std::chrono::steady_clock::time_point{} + 1h;
    const auto dispatch = [&](std::chrono::microseconds later) {
        g_fakeNow += later;
        view.log.clear();
        controller.processPendingEvents();
        return view.log.at(0);
    };
    EXPECT_EQ(dispatch(0us), "poll");
    EXPECT_EQ(dispatch(0us), "posted");
    EXPECT_EQ(dispatch(999us), "posted");
    EXPECT_EQ(dispatch(1us), "poll");
    EXPECT_EQ(dispatch(500us), "posted");
    EXPECT_EQ(dispatch(5000us), "poll");
}

TEST_F(TamrixControllerTest, ASearchLetsTheWindowShowTheClearedListBeforeListingAFolder) {
    tree.make({"a.tmp"});
    controller.openFolder(tree.root());
    controller.setClock(&fakeNow);
    for (auto click : {&TamrixController::search, &TamrixController::searchAll}) {
        g_fakeNow += std::chrono::hours(1);
        view.log.clear();
        (controller.*click)();
        ASSERT_GE(view.log.size(), 2u);
        EXPECT_EQ(view.log[0], "listChanged Found");
        EXPECT_EQ(view.log[1], "poll") << "the first folder is listed before the window's input";
    }
}

// --- What a removal pass removes whatever runs from its dispatch points ------------------

// Every dispatch point takes the system's input, so a nested command runs at the first.
std::chrono::steady_clock::time_point steppingNow() {
    return g_fakeNow += std::chrono::milliseconds(1);
}

std::vector<std::string> sortedTexts(const FoundList& list) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(list.at(i));
    std::sort(texts.begin(), texts.end());
    return texts;
}

void tickAll(FoundList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) list.setChecked(i, true);
}

// A search from inside a pass fills the found list with another folder's files, which the
// user then ticks: the pass removes only what was listed at its click, and the window
// shows the new search's list afterwards, ticks and all.
TEST_F(TamrixControllerTest, ASearchDuringARemovalPassLosesNoneOfItsFiles) {
    const struct {
        const char* name;
        void (TamrixController::*removal)();
        void (TamrixController::*search)();
    } cases[] = {
        {"Search during Delete all", &TamrixController::deleteAll, &TamrixController::search},
        {"Search all during Delete all", &TamrixController::deleteAll,
         &TamrixController::searchAll},
        {"Search during Delete", &TamrixController::deleteChecked, &TamrixController::search},
    };
    controller.setClock(&steppingNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second search's folder B is the drive's root: Search all walks it too. The pass
        // removes none of its files, so each case finds them there.
        test::TempTree scratch;
        scratch.make({"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/a4.tmp"});
        tree.make({"drive/report.tmp", "drive/draft.tmp"});
        controller.openFolder(scratch.path("A"));
        controller.search();
        FoundList& found = controller.list(List::Found);
        ASSERT_EQ(found.size(), 4u);
        tickAll(found);
        view.onPoll = [&] {
            view.onPoll = nullptr;
            controller.openFolder(tree.path("drive"));
            (controller.*c.search)();
            tickAll(found);
        };
        (controller.*c.removal)();
        EXPECT_FALSE(view.onPoll) << "the pass took no input";
        for (const char* name : {"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/a4.tmp"})
            EXPECT_FALSE(std::filesystem::exists(scratch.path(name))) << name;
        const std::vector<std::string> b = {tree.path("drive/draft.tmp"),
                                            tree.path("drive/report.tmp")};
        for (const std::string& path : b) EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(sortedTexts(found), b);
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found.checked(i));
        EXPECT_EQ(view.log.back(), "listChanged Found");
    }
}

// Searches of the same folder from inside a Delete list files the pass then removes: the
// last list loses those, and nothing else. A file made after the first search, and files
// made again at the paths of files the pass had removed before a search, stay listed;
// ticks put on the new lists neither remove nor go.
TEST_F(TamrixControllerTest, AfterSearchesDuringAPassTheListLosesWhatThePassRemovedSince) {
    controller.setClock(&steppingNow);
    tree.make({"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/a4.tmp"});
    controller.openFolder(tree.path("A"));
    controller.search();
    FoundList& found = controller.list(List::Found);
    ASSERT_EQ(found.size(), 4u);
    // The walk's order is the system's: name the entries by their places.
    std::vector<std::string> at;
    for (std::size_t i = 0; i < found.size(); ++i) at.emplace_back(found.at(i));
    for (const std::size_t i : {0u, 1u, 3u}) found.setChecked(i, true);
    // After each of the first two entries: its file is made again, then a search.
    std::size_t searches = 0;
    std::function<void()> searchAgain = [&] {
        view.onPoll = nullptr;
        ASSERT_FALSE(std::filesystem::exists(at[searches]));
        tree.makeFile("A/" + std::filesystem::path(at[searches]).filename().string());
        tree.make({"A/new.tmp"});
        controller.search();
        tickAll(found);
        if (++searches < 2) view.onPoll = searchAgain;
    };
    view.onPoll = searchAgain;
    controller.deleteChecked();
    EXPECT_EQ(searches, 2u) << "the pass took too little input";
    std::vector<std::string> listed = {at[0], at[1], at[2], tree.path("A/new.tmp")};
    for (const std::string& path : listed) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_FALSE(std::filesystem::exists(at[3]));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(sortedTexts(found), listed);
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found.checked(i));
}

// Delete all clicked while a search runs removes what was listed at the click; the search
// then goes on listing the rest, which stays.
TEST_F(TamrixControllerTest, DeleteAllDuringASearchRemovesOnlyWhatWasListedAtTheClick) {
    controller.setClock(&steppingNow);
    tree.make({"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/sub/b1.tmp", "A/sub/b2.tmp"});
    controller.openFolder(tree.path("A"));
    FoundList& found = controller.list(List::Found);
    std::vector<std::string> listedAtClick;
    view.onPoll = [&] {
        if (found.size() < 2) return;
        view.onPoll = nullptr;
        for (std::size_t i = 0; i < found.size(); ++i) listedAtClick.emplace_back(found.at(i));
        controller.deleteAll();
    };
    controller.search();
    ASSERT_EQ(listedAtClick.size(), 2u);
    std::vector<std::string> rest;
    for (const char* name : {"A/a1.tmp", "A/a2.tmp", "A/a3.tmp", "A/sub/b1.tmp", "A/sub/b2.tmp"})
        if (std::count(listedAtClick.begin(), listedAtClick.end(), tree.path(name)) == 0)
            rest.push_back(tree.path(name));
    for (const std::string& path : listedAtClick)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : rest) EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(sortedTexts(found), rest);
}

// One pass at a time: both removal buttons are disabled while either pass runs, and a
// removal command that reaches the controller meanwhile does nothing.
TEST_F(TamrixControllerTest, DeleteAndDeleteAllAreDisabledWhileAPassRuns) {
    const struct {
        const char* name;
        void (TamrixController::*outer)();
        void (TamrixController::*nested)();
    } cases[] = {
        {"Delete all during Delete", &TamrixController::deleteChecked,
         &TamrixController::deleteAll},
        {"Delete during Delete all", &TamrixController::deleteAll,
         &TamrixController::deleteChecked},
    };
    controller.setClock(&steppingNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree scratch;
        scratch.make({"a.tmp", "b.tmp", "c.tmp"});
        fill(controller.list(List::Found), {{scratch.path("a.tmp"), true},
                                            {scratch.path("b.tmp"), false},
                                            {scratch.path("c.tmp"), false}});
        bool disabledInside = false;
        view.onPoll = [&] {
            view.onPoll = nullptr;
            disabledInside =
                !view.enabled.at(Control::Delete) && !view.enabled.at(Control::DeleteAll);
            (controller.*c.nested)();
        };
        (controller.*c.outer)();
        EXPECT_TRUE(disabledInside);
        EXPECT_TRUE(view.enabled.at(Control::Delete));
        EXPECT_TRUE(view.enabled.at(Control::DeleteAll));
        EXPECT_FALSE(std::filesystem::exists(scratch.path("a.tmp")));
        const bool deleteAll = c.outer == &TamrixController::deleteAll;
        EXPECT_EQ(std::filesystem::exists(scratch.path("c.tmp")), !deleteAll);
    }
}

} // namespace
} // namespace pellmora::ui
