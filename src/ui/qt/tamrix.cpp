#include "ui/qt/tamrix.h"

#include "ui/qt/application.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/display_text.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/web_browser.h"
#include "desktop/shortcut.h"
#include "lang/language.h"
#include "lang/settings_store.h"
#include "platform/system.h"
#include "removal/cleanup_script.h"
#include "removal/script_place.h"
#include "search/builtin_masks.h"
#include "search/walk.h"
#include "ui_tamrix.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QScrollBar>
#include <QTimer>

#include <stdexcept>
#include <utility>

using namespace pellmora;

bool StopRequested = false;

namespace {

const std::string kLanguageKey = "\\SOFTWARE\\Microsoft\\IEX";
const std::string kLanguageValue = "BeginStr";
const std::string kFontKey = "SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts";
const std::string kFontValue = "FontPackage";
constexpr int kClearSystemLockMs = 120000;

QString langText(int row) { return QString::fromStdString(lang::LangText(row)); }

} // namespace

TFTamrix::TFTamrix(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TFTamrix>()),
      m_executablePath(platform::executablePath()) {
    Q_INIT_RESOURCE(icons);
    m_ui->setupUi(this);
    // The skin frame draws the title bar and border in place of the system's.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QString(":/icons/pellmora-%1.png").arg(size));
    setWindowIcon(icon);
    QFile skin(":/skin/deepblue.qss");
    if (skin.open(QIODevice::ReadOnly)) setStyleSheet(QString::fromUtf8(skin.readAll()));
    // Non-visual components have no place in the designer's widget tree.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kClearSystemLockMs);
    connect(Timer1, &QTimer::timeout, this, &TFTamrix::Timer1Timer);
    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->setObjectName("ApplicationEvents1");
    connect(ApplicationEvents1, &TApplicationEvents::OnException, this,
            &TFTamrix::ApplicationEvents1Exception);

    const Ui::TFTamrix& ui = *m_ui;
    suiForm1 = ui.suiForm1;
    Splitter1 = ui.Splitter1;
    suiImagePanel1 = ui.suiImagePanel1;
    suiButton1 = ui.suiButton1;
    MBat = ui.MBat;
    DriveComboBox1 = ui.DriveComboBox1;
    eFileType = ui.eFileType;
    suiButton2 = ui.suiButton2;
    suiCheckListBox1 = ui.suiCheckListBox1;
    suiButton3 = ui.suiButton3;
    suiButton4 = ui.suiButton4;
    suiScrollBar1 = ui.suiScrollBar1;
    StatusBar1 = ui.StatusBar1;
    suiButton5 = ui.suiButton5;
    suiButton6 = ui.suiButton6;
    suiImagePanel2 = ui.suiImagePanel2;
    WebBrowser2 = ui.WebBrowser2;
    suiCheckListBox2 = ui.suiCheckListBox2;
    suiPageControl1 = ui.suiPageControl1;
    suiTabSheet1 = ui.suiTabSheet1;
    suiTabSheet2 = ui.suiTabSheet2;
    DirectoryListBox1 = ui.DirectoryListBox1;
    cbFileTypeList = ui.cbFileTypeList;
    PopupMenu1 = ui.PopupMenu1;
    N1 = ui.N1;
    English1 = ui.English1;
    N2 = ui.N2;
    N3 = ui.N3;
    m_components = {suiForm1,       Splitter1,        suiImagePanel1,  suiButton1,      MBat,
                    DriveComboBox1, eFileType,        suiButton2,      suiButton3,      suiButton4,
                    suiButton5,     suiButton6,       suiCheckListBox1, StatusBar1,     suiImagePanel2,
                    WebBrowser2,    suiCheckListBox2, suiPageControl1, suiTabSheet2,    cbFileTypeList,
                    suiTabSheet1,   DirectoryListBox1, suiScrollBar1,  Timer1,          ApplicationEvents1,
                    PopupMenu1,     N1,               English1,        N2,              N3};

    // The rest of the window description's settings.
    suiForm1->setPopupMenu(PopupMenu1);
    Splitter1->setControl(suiPageControl1);
    suiCheckListBox1->setScrollBar(suiScrollBar1);
    suiCheckListBox1->append({}); // one empty, unchecked entry at start
    suiCheckListBox1->entries().publish();
    for (std::string_view mask : search::kBuiltinMasks) cbFileTypeList->append(mask);
    cbFileTypeList->entries().publish();
    suiTabSheet2->setEnabled(false);
    // The drive picker shows the drive of wherever the folder picker goes.
    connect(DirectoryListBox1, &TDirectoryListBox::directoryChanged, DriveComboBox1,
            [this] { DriveComboBox1->showDriveOf(DirectoryListBox1->directory()); });
    QStringList script;
    for (std::string_view line : removal::cleanupScriptLines(removal::nativeScriptPlatform()))
        script << displayText(line);
    MBat->setPlainText(script.join('\n'));
    applyDesignFonts();
    setGeometry(234, 117, 746, 529); // where designed, not centred

    FormCreate();
}

TFTamrix::~TFTamrix() = default;

void TFTamrix::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    suiForm1->setGeometry(rect());
}

void TFTamrix::applyDesignFonts() {
    QFont windowFont("MS Sans Serif");
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont song("宋体");
    song.setPixelSize(12);
    for (QWidget* w : std::initializer_list<QWidget*>{suiCheckListBox1, cbFileTypeList})
        w->setFont(song);
    suiPageControl1->tabBar()->setFont(song);
    StatusBar1->setFont(QApplication::font(StatusBar1)); // the system's status-bar font
    QFont title = song;
    title.setBold(true);
    suiForm1->setTitleFont(title, Qt::white);
}

// --- Start-up -------------------------------------------------------------------------

void TFTamrix::FormCreate() {
    runHandler([this] {
        lang::LangBase = lang::DefaultLanguageBase();
        const std::string stored = lang::ReadRegString(kLanguageValue, kLanguageKey);
        if (!stored.empty()) {
            // A stored value that names no language counts as nothing stored.
            try {
                const std::int32_t base = lang::StrToInt(stored);
                if (lang::isKnownBase(base)) lang::LangBase = base;
                else setStatus("'" + stored + "' is not a known language; the default language is used");
            } catch (const lang::ConversionError& error) {
                setStatus(error.what());
            }
        }
        ApplyLanguage();
        desktop::CreateDesktopShortcut(m_executablePath,
                                       platform::pathSeparator() + lang::LangText(1));
        WebBrowser2->Navigate(langText(13));
        const std::size_t masks = cbFileTypeList->count();
        for (std::size_t i = 1; i < masks; ++i) cbFileTypeList->setChecked(i, true);
        const std::string face = lang::ReadRegString(kFontValue, kFontKey);
        QFont windowFont = font();
        if (!face.empty()) windowFont.setFamily(QString::fromStdString(face));
        windowFont.setPointSize(9);
        setFont(windowFont);
        spreadInterfaceFont();
    });
}

void TFTamrix::spreadInterfaceFont() {
    const QFont windowFont = font();
    for (std::size_t i = m_components.size(); i-- > 0;) {
        QObject* component = m_components[i];
        if (auto* w = qobject_cast<TsuiButton*>(component)) w->setFont(windowFont);
        else if (auto* list = qobject_cast<TsuiCheckListBox*>(component)) list->setFont(windowFont);
        else if (auto* dirs = qobject_cast<TDirectoryListBox*>(component)) dirs->setFont(windowFont);
        else if (auto* pages = qobject_cast<TsuiPageControl*>(component)) pages->tabBar()->setFont(windowFont);
        else if (auto* frame = qobject_cast<TsuiForm*>(component)) frame->setTitleFont(windowFont);
        else if (auto* sheet = qobject_cast<TsuiTabSheet*>(component)) sheet->setFont(windowFont);
    }
}

void TFTamrix::ApplicationEvents1Exception(QObject*, const QString& message) {
    StatusBar1->setStatusText(message);
}

// --- Handlers --------------------------------------------------------------------------

void TFTamrix::runHandler(const std::function<void()>& handler) {
    ++m_handlerDepth;
    try {
        handler();
    } catch (const std::exception& error) {
        ApplicationEvents1->deliver(this, error);
    }
    --m_handlerDepth;
    if (m_handlerDepth == 0 && m_closePending) {
        m_closePending = false;
        close();
    }
}

void TFTamrix::closeEvent(QCloseEvent* event) {
    // A close requested inside a running command waits for the outermost handler.
    if (m_handlerDepth > 0) {
        m_closePending = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFTamrix::suiButton2Click() {
    runHandler([this] {
        StopRequested = false;
        suiCheckListBox1->clear();
        WalkFolder(DirectoryListBox1->directory());
        suiCheckListBox1->entries().publish();
    });
}

void TFTamrix::suiButton3Click() {
    runHandler([] { StopRequested = true; });
}

void TFTamrix::suiButton4Click() {
    runHandler([this] {
        StopRequested = false;
        suiCheckListBox1->clear();
        const std::size_t drives = DriveComboBox1->driveCount();
        std::vector<std::string> roots;
        for (std::size_t i = 0; i < drives; ++i) roots.push_back(DriveComboBox1->driveRoot(i));
        search::WalkVolumes(*this, roots);
        suiCheckListBox1->entries().publish();
    });
}

void TFTamrix::DriveComboBox1Change() {
    runHandler([this] { DirectoryListBox1->setDrive(DriveComboBox1->drive()); });
}

void TFTamrix::WalkFolder(const std::string& folder) {
    search::WalkFolder(*this, folder);
}

void TFTamrix::suiButton5Click() {
    runHandler([this] {
        removal::RemoveFiles(*this, removal::RemovalMode::Checked);
        suiCheckListBox1->entries().publish();
    });
}

void TFTamrix::suiButton1Click() {
    runHandler([this] {
        removal::RemoveFiles(*this, removal::RemovalMode::All);
        suiCheckListBox1->entries().publish();
    });
}

void TFTamrix::suiButton6Click() {
    runHandler([this] {
        StopRequested = false;
        suiButton6->setEnabled(false);
        // The lock runs from the click, before the script is written.
        Timer1->start();
        if (!Timer1->isActive()) throw std::runtime_error("Not enough timers available");
        const auto platform = removal::nativeScriptPlatform();
        const std::string path = removal::cleanupScriptPath(m_executablePath, platform);
        std::vector<std::string> lines;
        for (const QString& line : MBat->toPlainText().split('\n')) lines.push_back(line.toStdString());
        removal::writeScriptFile(path, removal::cleanupScriptBytes(lines, platform));
        removal::scriptLauncher()(path);
    });
}

void TFTamrix::Timer1Timer() {
    runHandler([this] {
        suiButton6->setEnabled(true);
        Timer1->stop();
    });
}

void TFTamrix::WebBrowser2DocumentComplete() {
    runHandler([this] {
        if (WebBrowser2->Busy()) return;
        WebBrowser2->setPageScroll(false);
    });
}

// --- Languages -------------------------------------------------------------------------

void TFTamrix::ApplyLanguage() {
    lang::WriteRegString(kLanguageValue, std::to_string(lang::LangBase), kLanguageKey);
    // A settings file that could not be parsed was set aside by that write: say so.
    if (const std::string notice = lang::TakeStoreNotice(); !notice.empty()) setStatus(notice);
    setWindowTitle(langText(1) + langText(2));
    suiForm1->setCaption(langText(1) + langText(2));
    suiButton1->setText(langText(9));
    suiButton2->setText(langText(5));
    suiButton3->setText(langText(7));
    suiButton4->setText(langText(6));
    suiButton5->setText(langText(8));
    suiButton6->setText(langText(10));
    suiPageControl1->setTabText(suiPageControl1->indexOf(suiTabSheet2), langText(4));
    suiPageControl1->setTabText(suiPageControl1->indexOf(suiTabSheet1), langText(3));
}

void TFTamrix::chooseLanguage(std::int32_t base) {
    runHandler([this, base] {
        lang::LangBase = base;
        ApplyLanguage();
    });
}

void TFTamrix::N1Click() { chooseLanguage(lang::kSimplifiedChinese); }
void TFTamrix::English1Click() { chooseLanguage(lang::kEnglish); }
void TFTamrix::N2Click() { chooseLanguage(lang::kTraditionalChinese); }
void TFTamrix::N3Click() { chooseLanguage(lang::kJapanese); }

// --- The search's view of the window ----------------------------------------------------

QString TFTamrix::statusText() const { return StatusBar1->statusText(); }
void TFTamrix::setStatusText(std::string_view text) { StatusBar1->setStatusText(displayText(text)); }

std::string TFTamrix::maskEditText() { return eFileType->text().toStdString(); }
std::size_t TFTamrix::builtinMaskCount() { return cbFileTypeList->count(); }
std::string TFTamrix::builtinMaskText(std::size_t index) {
    return std::string(cbFileTypeList->text(index));
}
bool TFTamrix::builtinMaskChecked(std::size_t index) { return cbFileTypeList->checked(index); }
bool TFTamrix::stopRequested() { return StopRequested; }
void TFTamrix::setStatus(std::string_view text) { setStatusText(text); }
void TFTamrix::appendFound(std::string_view path) { appendTo(suiCheckListBox1, path); }

namespace {
// Asking the system for input and due timers costs more than a whole step of a search,
// so it is done at most once a millisecond; events posted inside the program (repaints,
// queued calls, a zero-delay timer) are still delivered at every point.
constexpr std::chrono::microseconds kSystemPollInterval{1000};
std::chrono::steady_clock::time_point g_nextSystemPoll;
} // namespace

void TFTamrix::processPendingEvents() {
    if (std::chrono::steady_clock::now() < g_nextSystemPoll) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QCoreApplication::processEvents();
    g_nextSystemPoll = std::chrono::steady_clock::now() + kSystemPollInterval;
}

std::size_t TFTamrix::foundCount() { return suiCheckListBox1->count(); }
std::string TFTamrix::foundText(std::size_t index) {
    std::string text(suiCheckListBox1->text(index));
    m_lastReadList = suiCheckListBox1;
    m_lastReadIndex = index;
    return text;
}
bool TFTamrix::foundChecked(std::size_t index) { return suiCheckListBox1->checked(index); }
void TFTamrix::clearFound() { suiCheckListBox1->clear(); }
void TFTamrix::clearScratch() { suiCheckListBox2->clear(); }
void TFTamrix::appendScratch(std::string_view text) { appendTo(suiCheckListBox2, text); }
std::size_t TFTamrix::scratchCount() { return suiCheckListBox2->count(); }
std::string TFTamrix::scratchText(std::size_t index) {
    std::string text(suiCheckListBox2->text(index));
    m_lastReadList = suiCheckListBox2;
    m_lastReadIndex = index;
    return text;
}

void TFTamrix::appendTo(TsuiCheckListBox* list, std::string_view text) {
    const TsuiCheckListBox* source = std::exchange(m_lastReadList, nullptr);
    // The bytes decide, so whatever ran in between, the entry gets exactly this text.
    if (source && source != list && m_lastReadIndex < source->count() &&
        source->text(m_lastReadIndex) == text)
        list->entries().appendShared(source->entries(), m_lastReadIndex);
    else
        list->append(text);
}
void TFTamrix::setDeleteAllEnabled(bool enabled) { suiButton1->setEnabled(enabled); }
