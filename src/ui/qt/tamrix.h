#pragma once
// The main window: its components from the window description, wired to the window
// controller, which holds the behaviour; this form is the controller's view.
#include "ui/tamrix_controller.h"
#include "ui/tamrix_view.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TFTamrix;
}
class QMenu;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTimer;
class TsuiForm;
class TsuiImagePanel;
class TsuiButton;
class TsuiCheckListBox;
class TsuiPageControl;
class TsuiTabSheet;
class TSplitter;
class TStatusBar;
class TDriveComboBox;
class TDirectoryListBox;
class TWebBrowser;
class TApplicationEvents;

class TFTamrix : public QWidget, private pellmora::ui::TamrixView {
    Q_OBJECT
public:
    explicit TFTamrix(QWidget* parent = nullptr);
    ~TFTamrix() override;

    // The components, in the order the window description creates them.
    TsuiForm* suiForm1;
    TSplitter* Splitter1;
    TsuiImagePanel* suiImagePanel1;
    TsuiButton* suiButton1;
    QPlainTextEdit* MBat;
    QTimer* Timer1;
    TDriveComboBox* DriveComboBox1;
    QLineEdit* eFileType;
    TsuiButton* suiButton2;
    TsuiCheckListBox* suiCheckListBox1;
    TsuiButton* suiButton3;
    TsuiButton* suiButton4;
    QScrollBar* suiScrollBar1;
    TStatusBar* StatusBar1;
    TsuiButton* suiButton5;
    TsuiButton* suiButton6;
    TApplicationEvents* ApplicationEvents1;
    TsuiImagePanel* suiImagePanel2;
    TWebBrowser* WebBrowser2;
    TsuiCheckListBox* suiCheckListBox2;
    TsuiPageControl* suiPageControl1;
    TsuiTabSheet* suiTabSheet1;
    TsuiTabSheet* suiTabSheet2;
    TDirectoryListBox* DirectoryListBox1;
    TsuiCheckListBox* cbFileTypeList;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* English1;
    QAction* N2;
    QAction* N3;

    // The window's component list, in creation order.
    const std::vector<QObject*>& components() const { return m_components; }
    // The program's own path: the cleanup script is written beside it. Tests point it
    // into a scratch folder.
    const std::string& executablePath() const { return m_controller->executablePath(); }
    void setExecutablePath(std::string path) { m_controller->setExecutablePath(std::move(path)); }
    pellmora::ui::TamrixController& controller() { return *m_controller; }
    using QWidget::setEnabled;
    QString statusText() const;
    void setStatusText(std::string_view text) override;
    // The page control's width as the splitter leaves it.
    int pageWidth() const { return m_pageWidth; }
    // Gives the page control `pageWidth`, as a drag of the splitter ending there does.
    void moveSplitter(int pageWidth);

public slots:
    void FormCreate();
    void ApplicationEvents1Exception(QObject* sender, const QString& message);
    void suiButton2Click();
    void suiButton3Click();
    void suiButton4Click();
    void DriveComboBox1Change();
    void suiButton5Click();
    void suiButton1Click();
    void suiButton6Click();
    void Timer1Timer();
    void N1Click();
    void English1Click();
    void N2Click();
    void N3Click();
    void WebBrowser2DocumentComplete();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the controls of the skin frame where the window layout puts them.
    void relayout();
    // The command bar's controls and the scratch list, which keep their places at any size.
    void placeFixedControls();
    void applyDesignFonts();
    void spreadInterfaceFont();
    TsuiCheckListBox* listBox(pellmora::ui::List list) const;

    // TamrixView
    void setCaption(pellmora::ui::Control control, std::string_view text) override;
    void setEnabled(pellmora::ui::Control control, bool enabled) override;
    std::string maskEditText() override;
    void setMaskEditText(std::string_view text) override;
    void setLanguageMenu(const std::vector<std::string>& captions) override;
    void listChanged(pellmora::ui::List list) override;
    void listAppended(pellmora::ui::List list) override;
    void folderChanged() override;
    std::optional<std::size_t> selectedDrive() override;
    std::vector<std::string> scriptLines() override;
    void setScriptLines(const std::vector<std::string>& lines) override;
    bool startLockTimer(std::chrono::milliseconds duration) override;
    void stopLockTimer() override;
    void navigate(std::string_view url) override;
    bool browserBusy() override;
    void setPageScroll(bool scroll) override;
    void setInterfaceFont(std::string_view face) override;
    void deliverPostedEvents() override;
    void pollSystem() override;
    void showError(const std::exception& error) override;
    void closeWindow() override;

    std::unique_ptr<Ui::TFTamrix> m_ui;
    std::vector<QObject*> m_components;
    std::unique_ptr<pellmora::ui::TamrixController> m_controller;
    int m_pageWidth;
};
