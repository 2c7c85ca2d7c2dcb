#pragma once
// The main window: its components from the window description, its handlers and the
// start-up sequence.
#include "removal/removal_pass.h"
#include "search/search_host.h"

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

// Set by Stop; cleared by Search, Search all and Clear system; read only by the search.
extern bool StopRequested;

class TFTamrix : public QWidget,
                 private pellmora::search::SearchHost,
                 private pellmora::removal::RemovalHost {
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
    const std::string& executablePath() const { return m_executablePath; }
    void setExecutablePath(std::string path) { m_executablePath = std::move(path); }
    QString statusText() const;
    void setStatusText(std::string_view text);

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
    void WalkFolder(const std::string& folder);
    void ApplyLanguage();

    // Runs a handler: an error that escapes it goes to the error display, and a close
    // requested while handlers ran is carried out once the outermost one returns.
    void runHandler(const std::function<void()>& handler);
    void chooseLanguage(std::int32_t base);
    void applyDesignFonts();
    void spreadInterfaceFont();

    // SearchHost
    std::string maskEditText() override;
    std::size_t builtinMaskCount() override;
    std::string builtinMaskText(std::size_t index) override;
    bool builtinMaskChecked(std::size_t index) override;
    bool stopRequested() override;
    void setStatus(std::string_view text) override;
    void appendFound(std::string_view path) override;
    void processPendingEvents() override;

    // RemovalHost (status, appends and dispatch are shared with the search)
    std::size_t foundCount() override;
    std::string foundText(std::size_t index) override;
    bool foundChecked(std::size_t index) override;
    void clearFound() override;
    void clearScratch() override;
    void appendScratch(std::string_view text) override;
    std::size_t scratchCount() override;
    std::string scratchText(std::size_t index) override;
    void setDeleteAllEnabled(bool enabled) override;
    // The removal pass moves texts between the found list and the scratch list one by one:
    // one just read from a list and appended to the other shares that list's bytes.
    void appendTo(TsuiCheckListBox* list, std::string_view text);
    const TsuiCheckListBox* m_lastReadList = nullptr;
    std::size_t m_lastReadIndex = 0;

    std::unique_ptr<Ui::TFTamrix> m_ui;
    std::vector<QObject*> m_components;
    std::string m_executablePath;
    int m_handlerDepth = 0;
    bool m_closePending = false;
};
