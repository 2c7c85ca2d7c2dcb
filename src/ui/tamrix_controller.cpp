#include "ui/tamrix_controller.h"

#include "desktop/shortcut.h"
#include "lang/language.h"
#include "lang/rows.h"
#include "lang/settings_keys.h"
#include "lang/settings_store.h"
#include "platform/system.h"
#include "removal/cleanup_script.h"
#include "removal/script_place.h"
#include "search/builtin_masks.h"
#include "search/walk.h"
#include "ui/start_texts.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

bool StopRequested = false;

namespace pellmora::ui {

using lang::Row;

namespace {
// Asking the system for input and due timers costs more than a whole step of a search,
// so it is done at most once a millisecond; events posted inside the program (repaints,
// queued calls, a zero-delay timer) are still delivered at every point.
constexpr std::chrono::microseconds kSystemPollInterval{1000};
} // namespace

TamrixController::TamrixController(TamrixView& view, std::string executablePath,
                                   FolderSystem& folders)
    : m_view(view), m_folderPicker(folders), m_executablePath(std::move(executablePath)) {
    list(List::Found).append({}); // one empty, unchecked entry at start
    for (std::string_view mask : search::kBuiltinMasks) list(List::Masks).append(mask);
}

FoundList& TamrixController::list(List which) { return m_lists[static_cast<std::size_t>(which)]; }
const FoundList& TamrixController::list(List which) const {
    return m_lists[static_cast<std::size_t>(which)];
}

// --- Start-up -------------------------------------------------------------------------

void TamrixController::showStartTexts() {
    for (const Control control :
         {Control::Form, Control::DeleteAll, Control::Search, Control::Stop, Control::SearchAll,
          Control::Delete, Control::ClearSystem, Control::FolderPage, Control::FileTypesPage})
        m_view.setCaption(control, designCaption(control));
    m_view.setMaskEditText(search::kDefaultTypedMasks);
    m_view.setLanguageMenu({kLanguageMenu.begin(), kLanguageMenu.end()});
    const auto lines = removal::cleanupScriptLines(removal::nativeScriptPlatform());
    m_view.setScriptLines({lines.begin(), lines.end()});
}

void TamrixController::readStartLanguage() {
    lang::LangBase = lang::DefaultLanguageBase();
    const std::string stored =
        lang::ReadRegString(std::string(lang::kLanguageValue), std::string(lang::kLanguageKey));
    if (stored.empty()) return;
    // A stored value that names no language counts as nothing stored.
    try {
        const std::int32_t base = lang::StrToInt(stored);
        if (lang::isKnownBase(base))
            lang::LangBase = base;
        else
            setStatus("'" + stored + "' is not a known language; the default language is used");
    } catch (const lang::ConversionError& error) {
        setStatus(error.what());
    }
}

void TamrixController::startUp() {
    runHandler([this] {
        readStartLanguage();
        ApplyLanguage();
        desktop::CreateDesktopShortcut(m_executablePath,
                                       platform::pathSeparator() + lang::LangText(Row::AppName));
        m_view.navigate(lang::LangText(Row::ProductPage));
        FoundList& masks = list(List::Masks);
        for (std::size_t i = 0; i < masks.size(); ++i)
            if (search::builtinMaskCheckedAtStart(i)) masks.setChecked(i, true);
        m_view.listChanged(List::Masks);
        m_view.setInterfaceFont(
            lang::ReadRegString(std::string(lang::kFontValue), std::string(lang::kFontKey)));
    });
}

// --- Handlers --------------------------------------------------------------------------

void TamrixController::runHandler(const std::function<void()>& handler) {
    ++m_handlerDepth;
    try {
        handler();
    } catch (const std::exception& error) {
        m_view.showError(error);
    }
    --m_handlerDepth;
    if (m_handlerDepth == 0 && m_closePending) {
        m_closePending = false;
        m_view.closeWindow();
    }
}

bool TamrixController::closeRequested() {
    if (m_handlerDepth == 0) return true;
    m_closePending = true;
    return false;
}

// A search starts from an empty list. The window shows it and takes its input once before
// the first folder is listed: a huge folder's first listing call can't be split, and would
// otherwise follow the clearing without a break.
void TamrixController::startSearch() {
    StopRequested = false;
    clear(List::Found);
    processPendingEvents();
}

void TamrixController::search() {
    runHandler([this] {
        startSearch();
        search::WalkFolder(*this, m_folderPicker.folder());
        m_view.listChanged(List::Found);
    });
}

void TamrixController::stop() {
    runHandler([] { StopRequested = true; });
}

void TamrixController::searchAll() {
    runHandler([this] {
        startSearch();
        search::WalkVolumes(*this, m_folderPicker.driveRoots());
        m_view.listChanged(List::Found);
    });
}

void TamrixController::changeDrive() {
    runHandler([this] {
        const std::optional<std::size_t> drive = m_view.selectedDrive();
        const std::string root = drive ? m_folderPicker.driveRoot(*drive) : std::string();
        showFolderChange(root, m_folderPicker.changeDrive(drive));
    });
}

// A removal pass removes only what was listed when its button was clicked: it works on the
// entries and ticks as they stood then, whatever runs from its dispatch points. A search
// run meanwhile replaces the found list; the pass goes on over its own entries and then
// leaves the new list in place, less the files it removed after the list was replaced. What
// the pass kept belonged to the replaced list and goes with it (the status line named each
// failure). Delete and Delete all stay disabled while a pass runs: one pass at a time.
void TamrixController::removeFound(removal::RemovalMode mode) {
    runHandler([this, mode] {
        if (m_removal) return;
        const FoundList& found = list(List::Found);
        m_removal = Removal{found.snapshot(), found.clears(), found.clears(), {}};
        m_view.setEnabled(Control::Delete, false);
        m_view.setEnabled(Control::DeleteAll, false);
        try {
            removal::RemoveFiles(*this, mode);
        } catch (...) {
            endRemoval();
            throw;
        }
        endRemoval();
        m_view.listChanged(List::Found);
    });
}

void TamrixController::endRemoval() {
    m_lastRead.reset(); // it may name the pass's entries
    m_removal.reset();
    m_view.setEnabled(Control::Delete, true);
    m_view.setEnabled(Control::DeleteAll, true);
}

void TamrixController::deleteChecked() { removeFound(removal::RemovalMode::Checked); }
void TamrixController::deleteAll() { removeFound(removal::RemovalMode::All); }

void TamrixController::clearSystem() {
    runHandler([this] {
        StopRequested = false;
        m_view.setEnabled(Control::ClearSystem, false);
        // The lock runs from the click, before the script is written.
        if (!m_view.startLockTimer(m_clearSystemLock))
            throw std::runtime_error("Not enough timers available");
        const auto platform = removal::nativeScriptPlatform();
        const std::string path = removal::cleanupScriptPath(m_executablePath, platform);
        const platform::ScriptFile script = removal::writeScriptFile(
            path, removal::cleanupScriptBytes(m_view.scriptLines(), platform));
        removal::scriptLauncher()(script);
    });
}

void TamrixController::unlockClearSystem() {
    runHandler([this] {
        m_view.setEnabled(Control::ClearSystem, true);
        m_view.stopLockTimer();
    });
}

void TamrixController::pageLoaded() {
    runHandler([this] {
        if (m_view.browserBusy()) return;
        m_view.setPageScroll(false);
    });
}

// --- The drive and folder pickers -------------------------------------------------------

void TamrixController::openFolder(std::string path) {
    runHandler([this, &path] { showFolderChange(path, m_folderPicker.changeFolder(path)); });
}

// The window shows the picker as it is now, also after a change that failed: the failed
// folder's rows are read again. The failure itself is an error that escapes the handler.
void TamrixController::showFolderChange(const std::string& path, const platform::Status& moved) {
    m_view.folderChanged();
    if (!moved) throw std::runtime_error(folderChangeError(path, moved.error()));
}

// --- Languages -------------------------------------------------------------------------

void TamrixController::ApplyLanguage() {
    lang::WriteRegString(std::string(lang::kLanguageValue), std::to_string(lang::LangBase),
                         std::string(lang::kLanguageKey));
    // What the store did on its own in that write (a file set aside, a write given up): say so.
    if (const std::string notice = lang::TakeStoreNotice(); !notice.empty()) setStatus(notice);
    m_view.setCaption(Control::Form, lang::LangText(Row::AppName) + lang::LangText(Row::Version));
    m_view.setCaption(Control::DeleteAll, lang::LangText(Row::DeleteAll));
    m_view.setCaption(Control::Search, lang::LangText(Row::Search));
    m_view.setCaption(Control::Stop, lang::LangText(Row::Stop));
    m_view.setCaption(Control::SearchAll, lang::LangText(Row::SearchAll));
    m_view.setCaption(Control::Delete, lang::LangText(Row::Delete));
    m_view.setCaption(Control::ClearSystem, lang::LangText(Row::ClearSystem));
    m_view.setCaption(Control::FileTypesPage, lang::LangText(Row::FileTypesPage));
    m_view.setCaption(Control::FolderPage, lang::LangText(Row::FolderPage));
}

void TamrixController::chooseLanguage(std::int32_t base) {
    runHandler([this, base] {
        lang::LangBase = base;
        ApplyLanguage();
    });
}

// --- The search's and the removal pass's view of the window -----------------------------

std::string TamrixController::maskEditText() { return m_view.maskEditText(); }
std::size_t TamrixController::builtinMaskCount() { return list(List::Masks).size(); }
std::string TamrixController::builtinMaskText(std::size_t index) {
    return readText(list(List::Masks), index);
}
bool TamrixController::builtinMaskChecked(std::size_t index) {
    return list(List::Masks).checked(index);
}
bool TamrixController::stopRequested() { return StopRequested; }
void TamrixController::setStatus(std::string_view text) { m_view.setStatusText(text); }
void TamrixController::appendFound(std::string_view path) { appendTo(List::Found, path); }
void TamrixController::appendListed(std::string_view path, const platform::FileIdentity& identity) {
    appendTo(List::Found, path, identity);
}

void TamrixController::processPendingEvents() {
    if (m_now() < m_nextSystemPoll) {
        m_view.deliverPostedEvents();
        return;
    }
    m_view.pollSystem();
    m_nextSystemPoll = m_now() + kSystemPollInterval;
}

std::size_t TamrixController::foundCount() { return m_removal.value().entries.size(); }
std::string TamrixController::foundText(std::size_t index) {
    return readText(m_removal.value().entries, index);
}
platform::FileIdentity TamrixController::foundIdentity(std::size_t index) {
    return m_removal.value().entries.identity(index);
}
bool TamrixController::foundChecked(std::size_t index) {
    return m_removal.value().entries.checked(index);
}

void TamrixController::foundRemoved(std::size_t index) {
    Removal& pass = m_removal.value();
    const std::uint64_t now = list(List::Found).clears();
    // While the found list is the one the pass started from, what it keeps decides.
    if (now == pass.listed) return;
    if (now != pass.removedSince) {
        pass.removed.clear();
        pass.removedSince = now;
    }
    pass.removed.push_back(index);
}

void TamrixController::clearScratch() { clear(List::Scratch); }
void TamrixController::appendScratch(std::string_view text) { appendTo(List::Scratch, text); }

void TamrixController::foundFromScratch() {
    FoundList& found = list(List::Found);
    const Removal& pass = m_removal.value();
    if (found.clears() == pass.listed) {
        found.assignShared(list(List::Scratch));
    } else if (found.clears() == pass.removedSince) {
        // Replaced meanwhile: only a file removed after that can be listed in it.
        std::unordered_set<std::string_view> gone;
        for (const std::size_t index : pass.removed) gone.insert(pass.entries.at(index));
        found.removeIf([&](std::string_view text) { return gone.contains(text); });
    }
    m_view.listChanged(List::Found);
}

std::string TamrixController::readText(const FoundList& from, std::size_t index) {
    std::string text(from.at(index));
    m_lastRead = {&from, index};
    return text;
}

void TamrixController::appendTo(List which, std::string_view text,
                                const platform::FileIdentity& identity) {
    FoundList& target = list(which);
    const std::optional<ReadEntry> source = std::exchange(m_lastRead, std::nullopt);
    // An entry copied from the entry just read shares its bytes: the removal pass rebuilds
    // a list of a million entries without copying one. The bytes decide, so whatever ran
    // in between, the entry gets exactly this text.
    if (source && source->list != &target && source->index < source->list->size() &&
        source->list->at(source->index) == text)
        target.appendShared(*source->list, source->index);
    else
        target.append(text, identity);
    m_view.listAppended(which);
}

void TamrixController::clear(List which) {
    list(which).clear();
    m_view.listChanged(which);
}

// removeFound keeps Delete and Delete all disabled for the whole of every pass: the pass's
// own lock of Delete all has nothing to add.
void TamrixController::setDeleteAllEnabled(bool) {}

} // namespace pellmora::ui
