/*
 * The main window: it builds the designer's widgets, keeps pointers to them under their component
 * names and hands all behaviour to a TamrixController, for which it is the view. The controller is
 * made first, in the initializer list, and the constructor body then gives the widgets its list
 * models and folder picker. Button, menu and timer slots forward to the controller, and the
 * controller drives the widgets back through the TamrixView overrides: captions, enabled states,
 * lists, script lines, fonts, the lock timer and the browser. Layout is recomputed from the window
 * size and m_pageWidth on every resize and at the end of each splitter drag.
 */
#include "ui/qt/tamrix.h"

#include "lang/language.h"
#include "platform/system.h"
#include "ui/qt/application.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/display_text.h"
#include "ui/qt/layout_rect.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_colour.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/title_bar.h"
#include "ui/qt/web_browser.h"
#include "ui/window_layout.h"
#include "ui/window_menu.h"
#include "ui_tamrix.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QScrollBar>
#include <QTimer>

#include <limits>
#include <utility>

using namespace pellmora;
using pellmora::ui::Control;
using pellmora::ui::List;

namespace {
// The window's own name, which the window manager and the task bar show: the application's
// title. The caption, which changes with the language, is drawn in the skinned title bar.
constexpr char kApplicationTitle[] = "Tamrix";
} // namespace

// The controller is constructed before setupUi runs, with this window as its view, so none of the
// component pointers are set at that point; the page control starts at its designed width.
TFTamrix::TFTamrix(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TFTamrix>()),
      m_controller(std::make_unique<ui::TamrixController>(static_cast<ui::TamrixView&>(*this),
                                                          platform::executablePath())),
      m_pageWidth(ui::layout::kPageControlWidth) {
    // Registers the icon and skin resources so the ":/" paths read below can be found.
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(skin);
    m_ui->setupUi(this);
    // The skin frame draws the title bar and border in place of the system's.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(kApplicationTitle);
    QIcon icon;
    // One icon holding three sizes, from which Qt chooses the size each place needs.
    for (int size : {16, 32, 48}) icon.addFile(QString(":/icons/pellmora-%1.png").arg(size));
    setWindowIcon(icon);
    QFile skin(":/skin/deepblue.qss");
    // If the skin can't be opened, the window keeps the default style and no error is raised.
    if (skin.open(QIODevice::ReadOnly)) setStyleSheet(QString::fromUtf8(skin.readAll()));
    // Non-visual components have no place in the designer's widget tree.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, &TFTamrix::Timer1Timer);
    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->setObjectName("ApplicationEvents1");
    // An error reported this way ends up as the status bar's text (see
    // ApplicationEvents1Exception).
    connect(ApplicationEvents1, &TApplicationEvents::OnException, this,
            &TFTamrix::ApplicationEvents1Exception);

    // The public fields copy the designer's pointers so that the rest of the code and tests can
    // reach each widget by its component name.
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
    // clang-format off
    m_components = {suiForm1,       Splitter1,        suiImagePanel1,  suiButton1,      MBat,
                    DriveComboBox1, eFileType,        suiButton2,      suiButton3,      suiButton4,
                    suiButton5,     suiButton6,       suiCheckListBox1, StatusBar1,     suiImagePanel2,
                    WebBrowser2,    suiCheckListBox2, suiPageControl1, suiTabSheet2,    cbFileTypeList,
                    suiTabSheet1,   DirectoryListBox1, suiScrollBar1,  Timer1,          ApplicationEvents1,
                    PopupMenu1,     N1,               English1,        N2,              N3};
    // clang-format on

    // The rest of the window description's settings.
    suiForm1->setPopupMenu(PopupMenu1);
    // Each finished drag passes through the layout's snap before anything moves.
    connect(Splitter1, &TSplitter::moved, this, &TFTamrix::moveSplitter);
    suiCheckListBox1->setScrollBar(suiScrollBar1);
    // The three check lists show the controller's own list models; they keep no copy of their own.
    suiCheckListBox1->setEntries(m_controller->list(List::Found));
    suiCheckListBox2->setEntries(m_controller->list(List::Scratch));
    cbFileTypeList->setEntries(m_controller->list(List::Masks));
    // The file-types page starts disabled, and only setEnabled(Control::FileTypesPage) turns it
    // on.
    suiTabSheet2->setEnabled(false);
    // The edit keeps whatever mask text it is given, as the command line does.
    eFileType->setMaxLength(std::numeric_limits<int>::max());
    // Both pickers show the controller's model; a folder opened goes to the controller.
    DriveComboBox1->setPicker(m_controller->folderPicker());
    // The drive combo and the folder list share one picker, and folderChanged refreshes both.
    DirectoryListBox1->setPicker(m_controller->folderPicker());
    connect(DirectoryListBox1, &TDirectoryListBox::folderOpened, this,
            [this](const QByteArray& path) { m_controller->openFolder(path.toStdString()); });
    // While the window is hidden, a geometry change only queues its resize event, so relayout is
    // called directly; the fonts and fixed controls are set before it.
    applyDesignFonts();
    placeFixedControls();
    setMinimumSize(ui::layout::kMinimumSize.width, ui::layout::kMinimumSize.height);
    setGeometry(toQRect(ui::layout::kWindow)); // where designed, not centred
    relayout();

    // The start texts are set first, so startUp runs on a window that already carries its
    // captions.
    m_controller->showStartTexts();
    FormCreate();
}

TFTamrix::~TFTamrix() = default;

void TFTamrix::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // m_pageWidth is kept as it is, so a resize leaves the page control at its last snapped width.
    relayout();
}

// --- Layout -------------------------------------------------------------------------------

void TFTamrix::placeFixedControls() {
    using ui::layout::BarControl;
    // Each control is paired with its slot in the command bar; these slots don't depend on the
    // window size, so this runs once.
    const std::pair<QWidget*, BarControl> controls[] = {
        {DriveComboBox1, BarControl::DriveComboBox1},
        {eFileType, BarControl::eFileType},
        {suiButton2, BarControl::suiButton2},
        {suiButton4, BarControl::suiButton4},
        {suiButton3, BarControl::suiButton3},
        {suiButton5, BarControl::suiButton5},
        {suiButton1, BarControl::suiButton1},
        {suiButton6, BarControl::suiButton6},
        {MBat, BarControl::MBat}};
    for (const auto& [control, which] : controls)
        control->setGeometry(toQRect(ui::layout::commandBarControl(which)));
    suiCheckListBox2->setGeometry(toQRect(ui::layout::kScratchList));
}

void TFTamrix::relayout() {
    suiForm1->setGeometry(rect());
    // A window made narrower than the page control leaves it its width (the list shrinks).
    const ui::layout::Regions r = ui::layout::frameRegions({width(), height()}, m_pageWidth);
    suiImagePanel1->setGeometry(toQRect(r.commandBar));
    suiPageControl1->setGeometry(toQRect(r.pageControl));
    Splitter1->setGeometry(toQRect(r.splitter));
    suiCheckListBox1->setGeometry(toQRect(r.foundList));
    suiImagePanel2->setGeometry(toQRect(r.productPane));
    // The browser is placed at the origin with the product pane's size, not at the pane's
    // position.
    WebBrowser2->setGeometry(0, 0, r.productPane.width, r.productPane.height);
    StatusBar1->setGeometry(toQRect(r.statusBar));
}

void TFTamrix::moveSplitter(int pageWidth) {
    // The snapped width is stored before the relayout, so later resizes keep it as well.
    m_pageWidth = ui::layout::splitterSnap(pageWidth, suiForm1->width());
    relayout();
}

// Pixel sizes keep the design's look whatever the screen's DPI; setInterfaceFont later replaces
// the window font with a point size.
void TFTamrix::applyDesignFonts() {
    QFont windowFont("MS Sans Serif");
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont song("宋体");
    song.setPixelSize(12);
    for (QWidget* w : std::initializer_list<QWidget*>{suiCheckListBox1, cbFileTypeList})
        w->setFont(song);
    suiPageControl1->tabBar()->setFont(song);
    // Takes the font Qt gives status bars, rather than the window's.
    StatusBar1->setFont(QApplication::font(StatusBar1)); // the system's status-bar font
    QFont title = song;
    title.setBold(true);
    suiForm1->setTitleFont(title, qColor(ui::palette::kCaption));
}

// --- Start-up -------------------------------------------------------------------------

void TFTamrix::spreadInterfaceFont() {
    const QFont windowFont = font();
    // Walks the list from last to first. For each component only the first matching cast applies,
    // and components of other kinds (the timer, the actions, the menu) are skipped.
    for (std::size_t i = m_components.size(); i-- > 0;) {
        QObject* component = m_components[i];
        // clang-format off
        if (auto* w = qobject_cast<TsuiButton*>(component)) w->setFont(windowFont);
        else if (auto* list = qobject_cast<TsuiCheckListBox*>(component)) list->setFont(windowFont);
        else if (auto* dirs = qobject_cast<TDirectoryListBox*>(component)) dirs->setFont(windowFont);
        else if (auto* pages = qobject_cast<TsuiPageControl*>(component)) pages->tabBar()->setFont(windowFont);
        else if (auto* frame = qobject_cast<TsuiForm*>(component)) frame->setTitleFont(windowFont);
        else if (auto* sheet = qobject_cast<TsuiTabSheet*>(component)) sheet->setFont(windowFont);
        // clang-format on
    }
}

// The sender is ignored; the message simply replaces the status text.
void TFTamrix::ApplicationEvents1Exception(QObject*, const QString& message) {
    StatusBar1->setStatusText(message);
}

// --- Handlers: the controller's ----------------------------------------------------------

void TFTamrix::FormCreate() { m_controller->startUp(); }
// Each handler forwards to exactly one controller call, which holds the logic.
void TFTamrix::suiButton2Click() { m_controller->search(); }
void TFTamrix::suiButton3Click() { m_controller->stop(); }
void TFTamrix::suiButton4Click() { m_controller->searchAll(); }
void TFTamrix::DriveComboBox1Change() { m_controller->changeDrive(); }
void TFTamrix::suiButton5Click() { m_controller->deleteChecked(); }
void TFTamrix::suiButton1Click() { m_controller->deleteAll(); }
void TFTamrix::suiButton6Click() { m_controller->clearSystem(); }
// Each timeout of Timer1 lifts the lock that startLockTimer set on clearing the system.
void TFTamrix::Timer1Timer() { m_controller->unlockClearSystem(); }
void TFTamrix::N1Click() { m_controller->chooseLanguage(lang::kSimplifiedChinese); }
void TFTamrix::English1Click() { m_controller->chooseLanguage(lang::kEnglish); }
void TFTamrix::N2Click() { m_controller->chooseLanguage(lang::kTraditionalChinese); }
void TFTamrix::N3Click() { m_controller->chooseLanguage(lang::kJapanese); }
void TFTamrix::WebBrowser2DocumentComplete() { m_controller->pageLoaded(); }

void TFTamrix::closeEvent(QCloseEvent* event) {
    // The controller can refuse the close, for example while work is under way; ignoring the event
    // keeps the window open.
    if (!m_controller->closeRequested()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- The controller's view --------------------------------------------------------------

void TFTamrix::setCaption(Control control, std::string_view text) {
    switch (control) {
    case Control::Form: {
        suiForm1->setCaption(displayText(text));
        // The window is captioned at every change of language: its menu words follow.
        const ui::WindowMenuTexts words = ui::windowMenuTexts(lang::LangBase);
        suiForm1->titleBar()->setTexts({displayText(words.restore), displayText(words.minimize),
                                        displayText(words.maximize), displayText(words.close)});
        return;
    }
    case Control::DeleteAll: suiButton1->setText(displayText(text)); return;
    case Control::Search: suiButton2->setText(displayText(text)); return;
    case Control::Stop: suiButton3->setText(displayText(text)); return;
    case Control::SearchAll: suiButton4->setText(displayText(text)); return;
    case Control::Delete: suiButton5->setText(displayText(text)); return;
    case Control::ClearSystem: suiButton6->setText(displayText(text)); return;
    case Control::FolderPage:
        // Each tab is found by the index of its sheet, so the captions stay right even if the tabs
        // are reordered.
        suiPageControl1->setTabText(suiPageControl1->indexOf(suiTabSheet1), displayText(text));
        return;
    case Control::FileTypesPage:
        suiPageControl1->setTabText(suiPageControl1->indexOf(suiTabSheet2), displayText(text));
        return;
    }
}

void TFTamrix::setEnabled(Control control, bool enabled) {
    switch (control) {
    // Disabling the window disables every child widget too.
    case Control::Form: QWidget::setEnabled(enabled); return;
    case Control::DeleteAll: suiButton1->setEnabled(enabled); return;
    case Control::Search: suiButton2->setEnabled(enabled); return;
    case Control::Stop: suiButton3->setEnabled(enabled); return;
    case Control::SearchAll: suiButton4->setEnabled(enabled); return;
    case Control::Delete: suiButton5->setEnabled(enabled); return;
    case Control::ClearSystem: suiButton6->setEnabled(enabled); return;
    case Control::FolderPage: suiTabSheet1->setEnabled(enabled); return;
    case Control::FileTypesPage: suiTabSheet2->setEnabled(enabled); return;
    }
}

QString TFTamrix::statusText() const { return StatusBar1->statusText(); }
void TFTamrix::setStatusText(std::string_view text) { StatusBar1->setStatusText(text); }
// toStdString gives UTF-8 bytes.
std::string TFTamrix::maskEditText() { return eFileType->text().toStdString(); }
void TFTamrix::setMaskEditText(std::string_view text) { eFileType->setText(displayText(text)); }

void TFTamrix::setLanguageMenu(const std::vector<std::string>& captions) {
    const QList<QAction*> items{N1, English1, N2, N3};
    // Stops at the shorter of the two lists: with three captions, N3 keeps its text, and any
    // captions beyond four are dropped.
    for (qsizetype i = 0; i < items.size() && i < qsizetype(captions.size()); ++i)
        items[i]->setText(displayText(captions[i]));
}

TsuiCheckListBox* TFTamrix::listBox(List list) const {
    switch (list) {
    case List::Found: return suiCheckListBox1;
    case List::Scratch: return suiCheckListBox2;
    case List::Masks: return cbFileTypeList;
    }
    // Reached only for a value outside the enum.
    return suiCheckListBox1;
}

void TFTamrix::listChanged(List list) {
    TsuiCheckListBox* box = listBox(list);
    // After publish, the viewport is repainted as well, because a change of check flags alone may
    // not repaint the rows.
    box->entries().publish();
    box->viewport()->update(); // check flags changed by the controller show too
}
void TFTamrix::listAppended(List list) { listBox(list)->entries().appended(); }

void TFTamrix::folderChanged() {
    DirectoryListBox1->showFolder();
    DriveComboBox1->showPickerDrive();
}

// currentIndex is -1 when no drive is chosen, which becomes nullopt.
std::optional<std::size_t> TFTamrix::selectedDrive() {
    const int index = DriveComboBox1->currentIndex();
    return index < 0 ? std::nullopt : std::optional<std::size_t>(index);
}

std::vector<std::string> TFTamrix::scriptLines() {
    std::vector<std::string> lines;
    // Splits on '\n' keeping empty parts: an empty editor yields one empty line, and a trailing
    // newline yields a final empty line.
    for (const QString& line : MBat->toPlainText().split('\n')) lines.push_back(line.toStdString());
    return lines;
}

void TFTamrix::setScriptLines(const std::vector<std::string>& lines) {
    QStringList script;
    for (const std::string& line : lines) script << displayText(line);
    // The reverse of scriptLines: the lines are joined with '\n'.
    MBat->setPlainText(script.join('\n'));
}

bool TFTamrix::startLockTimer(std::chrono::milliseconds duration) {
    Timer1->start(duration);
    // Reports whether the timer really started, so the controller can tell whether the lock will
    // ever be lifted.
    return Timer1->isActive();
}
void TFTamrix::stopLockTimer() { Timer1->stop(); }

void TFTamrix::navigate(std::string_view url) { WebBrowser2->Navigate(displayText(url)); }
bool TFTamrix::browserBusy() { return WebBrowser2->Busy(); }
void TFTamrix::setPageScroll(bool scroll) { WebBrowser2->setPageScroll(scroll); }

void TFTamrix::setInterfaceFont(std::string_view face) {
    QFont windowFont = font();
    // An empty face keeps the current family; the point size replaces the design's pixel size.
    if (!face.empty()) windowFont.setFamily(displayText(face));
    windowFont.setPointSize(9);
    QWidget::setFont(windowFont);
    // Components given their own fonts in applyDesignFonts no longer inherit the window's font, so
    // each one is set explicitly.
    spreadInterfaceFont();
}

// Delivers only events already posted, without polling the window system; pollSystem below does
// both.
void TFTamrix::deliverPostedEvents() { QCoreApplication::sendPostedEvents(); }
void TFTamrix::pollSystem() { QCoreApplication::processEvents(); }
void TFTamrix::showError(const std::exception& error) { ApplicationEvents1->deliver(this, error); }
// close() still goes through closeEvent, so the controller's closeRequested decides here too.
void TFTamrix::closeWindow() { close(); }
