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

#include <stdexcept>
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

TamrixController::TamrixController(TamrixView& view, std::string executablePath)
    : m_view(view), m_executablePath(std::move(executablePath)) {}

// --- Start-up -------------------------------------------------------------------------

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

void TamrixController::FormCreate() {
    runHandler([this] {
        readStartLanguage();
        ApplyLanguage();
        desktop::CreateDesktopShortcut(m_executablePath,
                                       platform::pathSeparator() + lang::LangText(Row::AppName));
        m_view.navigate(lang::LangText(Row::ProductPage));
        const std::size_t masks = m_view.listCount(List::Masks);
        for (std::size_t i = 0; i < masks; ++i)
            if (search::builtinMaskCheckedAtStart(i)) m_view.setListChecked(List::Masks, i, true);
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

void TamrixController::suiButton2Click() {
    runHandler([this] {
        StopRequested = false;
        clearFound();
        search::WalkFolder(*this, m_view.currentFolder());
        m_view.listChanged(List::Found);
    });
}

void TamrixController::suiButton3Click() {
    runHandler([] { StopRequested = true; });
}

void TamrixController::suiButton4Click() {
    runHandler([this] {
        StopRequested = false;
        clearFound();
        search::WalkVolumes(*this, m_view.volumeRoots());
        m_view.listChanged(List::Found);
    });
}

void TamrixController::DriveComboBox1Change() {
    runHandler([this] { m_view.showSelectedDrive(); });
}

void TamrixController::suiButton5Click() {
    runHandler([this] {
        removal::RemoveFiles(*this, removal::RemovalMode::Checked);
        m_view.listChanged(List::Found);
    });
}

void TamrixController::suiButton1Click() {
    runHandler([this] {
        removal::RemoveFiles(*this, removal::RemovalMode::All);
        m_view.listChanged(List::Found);
    });
}

void TamrixController::suiButton6Click() {
    runHandler([this] {
        StopRequested = false;
        m_view.setEnabled(Control::ClearSystem, false);
        // The lock runs from the click, before the script is written.
        if (!m_view.startLockTimer()) throw std::runtime_error("Not enough timers available");
        const auto platform = removal::nativeScriptPlatform();
        const std::string path = removal::cleanupScriptPath(m_executablePath, platform);
        removal::writeScriptFile(path, removal::cleanupScriptBytes(m_view.scriptLines(), platform));
        removal::scriptLauncher()(path);
    });
}

void TamrixController::Timer1Timer() {
    runHandler([this] {
        m_view.setEnabled(Control::ClearSystem, true);
        m_view.stopLockTimer();
    });
}

void TamrixController::WebBrowser2DocumentComplete() {
    runHandler([this] {
        if (m_view.browserBusy()) return;
        m_view.setPageScroll(false);
    });
}

// --- Languages -------------------------------------------------------------------------

void TamrixController::ApplyLanguage() {
    lang::WriteRegString(std::string(lang::kLanguageValue), std::to_string(lang::LangBase),
                         std::string(lang::kLanguageKey));
    // A settings file that could not be parsed was set aside by that write: say so.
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

void TamrixController::N1Click() { chooseLanguage(lang::kSimplifiedChinese); }
void TamrixController::English1Click() { chooseLanguage(lang::kEnglish); }
void TamrixController::N2Click() { chooseLanguage(lang::kTraditionalChinese); }
void TamrixController::N3Click() { chooseLanguage(lang::kJapanese); }

// --- The search's and the removal pass's view of the window -----------------------------

std::string TamrixController::maskEditText() { return m_view.maskEditText(); }
std::size_t TamrixController::builtinMaskCount() { return m_view.listCount(List::Masks); }
std::string TamrixController::builtinMaskText(std::size_t index) {
    return m_view.listText(List::Masks, index);
}
bool TamrixController::builtinMaskChecked(std::size_t index) {
    return m_view.listChecked(List::Masks, index);
}
bool TamrixController::stopRequested() { return StopRequested; }
void TamrixController::setStatus(std::string_view text) { m_view.setStatusText(text); }
void TamrixController::appendFound(std::string_view path) {
    m_view.appendToList(List::Found, path);
}

void TamrixController::processPendingEvents() {
    if (m_now() < m_nextSystemPoll) {
        m_view.deliverPostedEvents();
        return;
    }
    m_view.pollSystem();
    m_nextSystemPoll = m_now() + kSystemPollInterval;
}

std::size_t TamrixController::foundCount() { return m_view.listCount(List::Found); }
std::string TamrixController::foundText(std::size_t index) {
    return m_view.listText(List::Found, index);
}
bool TamrixController::foundChecked(std::size_t index) {
    return m_view.listChecked(List::Found, index);
}
void TamrixController::clearFound() { m_view.clearList(List::Found); }
void TamrixController::clearScratch() { m_view.clearList(List::Scratch); }
void TamrixController::appendScratch(std::string_view text) {
    m_view.appendToList(List::Scratch, text);
}
std::size_t TamrixController::scratchCount() { return m_view.listCount(List::Scratch); }
std::string TamrixController::scratchText(std::size_t index) {
    return m_view.listText(List::Scratch, index);
}
void TamrixController::setDeleteAllEnabled(bool enabled) {
    m_view.setEnabled(Control::DeleteAll, enabled);
}

} // namespace pellmora::ui
