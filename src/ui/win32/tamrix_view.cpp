// The window as the controller's view: what the controller shows, asks and starts.
#include "ui/win32/tamrix_window.h"

#include "platform/win32/wide.h"
#include "ui/win32/display_text.h"

#include <utility>

namespace pellmora::ui::win32 {

// Runs the controller's start-up sequence. The constructor calls this last, after the controller
// has set the start texts, so the sequence finds every component created and placed.
void TFTamrix::FormCreate() { m_controller->startUp(); }

// Any exception reported to the window ends up here and shows only as its message text in the
// status bar; nothing else about the window changes.
void TFTamrix::ApplicationEvents1Exception(const std::exception& error) {
    StatusBar1.setStatusText(visibleDisplayText(error.what()));
}

void TFTamrix::setCaption(pellmora::ui::Control control, std::string_view text) {
    using C = pellmora::ui::Control;
    const std::wstring caption = displayText(text);
    // Each controller control maps to one component. Form means the skinned title bar, and the two
    // pages are tabs 0 and 1 in the order createPageControl added them. A value outside the listed
    // enumerators changes nothing.
    switch (control) {
    case C::Form: SkinFrame::setCaption(caption); return;
    case C::DeleteAll: suiButton1.setText(caption); return;
    case C::Search: suiButton2.setText(caption); return;
    case C::Stop: suiButton3.setText(caption); return;
    case C::SearchAll: suiButton4.setText(caption); return;
    case C::Delete: suiButton5.setText(caption); return;
    case C::ClearSystem: suiButton6.setText(caption); return;
    case C::FolderPage: suiPageControl1.setCaption(0, caption); return;
    case C::FileTypesPage: suiPageControl1.setCaption(1, caption); return;
    }
}

void TFTamrix::setEnabled(pellmora::ui::Control control, bool enabled) {
    using C = pellmora::ui::Control;
    switch (control) {
    // Form disables or enables the whole top-level window, and with it the input to every child,
    // rather than one component.
    case C::Form: EnableWindow(hwnd(), enabled); return;
    case C::DeleteAll: suiButton1.setEnabled(enabled); return;
    case C::Search: suiButton2.setEnabled(enabled); return;
    case C::Stop: suiButton3.setEnabled(enabled); return;
    case C::SearchAll: suiButton4.setEnabled(enabled); return;
    case C::Delete: suiButton5.setEnabled(enabled); return;
    case C::ClearSystem: suiButton6.setEnabled(enabled); return;
    // The page tabs themselves are not disabled; the sheet panel under each tab is.
    case C::FolderPage: suiTabSheet1.setEnabled(enabled); return;
    case C::FileTypesPage: suiTabSheet2.setEnabled(enabled); return;
    }
}

void TFTamrix::setStatusText(std::string_view text) {
    StatusBar1.setStatusText(visibleDisplayText(text));
}

// The mask edit's UTF-16 text, converted to UTF-8 for the controller.
std::string TFTamrix::maskEditText() { return platform::win32::toUtf8(eFileType.text()); }
void TFTamrix::setMaskEditText(std::string_view text) { eFileType.setText(displayText(text)); }

CheckList& TFTamrix::listBox(List list) {
    switch (list) {
    case List::Found: return suiCheckListBox1;
    case List::Scratch: return suiCheckListBox2;
    case List::Masks: return cbFileTypeList;
    }
    // Reached only for a value outside the enumerators; the found list is used then.
    return suiCheckListBox1;
}

void TFTamrix::listChanged(List list) { listBox(list).refresh(); }
void TFTamrix::listAppended(List list) { listBox(list).appended(); }

void TFTamrix::folderChanged() {
    DirectoryListBox1.showFolder();
    DriveComboBox1.showPickerDrive();
}

std::optional<std::size_t> TFTamrix::selectedDrive() { return DriveComboBox1.selected(); }

// Splits the script edit's text on CRLF into lines without their breaks. "a\r\nb" gives "a" and
// "b", an empty edit gives one empty line, and a trailing CRLF gives a trailing empty line.
std::vector<std::string> TFTamrix::scriptLines() {
    const std::string text = platform::win32::toUtf8(MBat.text());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        // On the last piece end is npos, so end - start is huge and substr takes the rest of the
        // text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// Builds the edit's text with CRLF as the separator, the break scriptLines splits on; an empty
// vector clears the edit.
void TFTamrix::setScriptLines(const std::vector<std::string>& lines) {
    std::wstring script;
    for (const std::string& line : lines) {
        if (!script.empty()) script += L"\r\n";
        script += displayText(line);
    }
    MBat.setText(script);
}

// A Win32 timer with id kTimer1 on this window. It fires repeatedly, each WM_TIMER going through
// onTimer to Timer1Timer, until stopLockTimer. Calling this again with the same id resets the
// existing timer. False means SetTimer failed.
bool TFTamrix::startLockTimer(std::chrono::milliseconds duration) {
    return SetTimer(hwnd(), kTimer1, static_cast<UINT>(duration.count()), nullptr) != 0;
}

void TFTamrix::stopLockTimer() { KillTimer(hwnd(), kTimer1); }

// When no browser could be made, navigation is skipped silently; browserBusy then reports false
// and setPageScroll does nothing.
void TFTamrix::navigate(std::string_view url) {
    if (WebBrowser2) WebBrowser2->Navigate(url);
}

bool TFTamrix::browserBusy() { return WebBrowser2 && WebBrowser2->Busy(); }

void TFTamrix::setPageScroll(bool scroll) {
    if (WebBrowser2) WebBrowser2->setPageScroll(scroll);
}

// Starts from the design's window font and swaps in the given face name, cut to LF_FACESIZE; an
// empty face keeps the design's. It then sets the height to 9 points at the screen's vertical
// resolution.
void TFTamrix::setInterfaceFont(std::string_view face) {
    LOGFONTW font{};
    GetObjectW(m_windowFont.get(), sizeof font, &font);
    if (!face.empty()) lstrcpynW(font.lfFaceName, displayText(face).c_str(), LF_FACESIZE);
    // For example at 96 dots per inch, MulDiv(9, 96, 72) = 12, so the height is -12: a character
    // height of 12 pixels.
    font.lfHeight = -MulDiv(9, GetDeviceCaps(WindowDc(nullptr), LOGPIXELSY), 72);
    ScopedFont made(CreateFontIndirectW(&font));
    // If the font cannot be created, the previous interface font and every control's font stay as
    // they were.
    if (!made) return;
    m_interfaceFont = std::move(made);
    spreadInterfaceFont();
}

void TFTamrix::spreadInterfaceFont() {
    // The buttons, the check lists, the folder picker, the page control's tabs, the pages
    // and the title bar take the window's font; the drive picker and the mask edit follow
    // it through their parents. The status bar keeps the system's font.
    for (Control* c :
         {static_cast<Control*>(&suiButton1), static_cast<Control*>(&suiButton2),
          static_cast<Control*>(&suiButton3), static_cast<Control*>(&suiButton4),
          static_cast<Control*>(&suiButton5), static_cast<Control*>(&suiButton6),
          static_cast<Control*>(&suiCheckListBox1), static_cast<Control*>(&suiCheckListBox2),
          static_cast<Control*>(&cbFileTypeList), static_cast<Control*>(&DirectoryListBox1),
          static_cast<Control*>(&suiTabSheet1), static_cast<Control*>(&suiTabSheet2),
          static_cast<Control*>(&DriveComboBox1), static_cast<Control*>(&eFileType),
          static_cast<Control*>(&MBat)})
        c->setFont(m_interfaceFont.get());
    // The page control's tabs are set apart from the controls in the list above.
    suiPageControl1.setFont(m_interfaceFont.get());
    // The title loses the design's white bold and takes the window font's colour.
    setCaptionFont(m_interfaceFont.get(), GetSysColor(COLOR_WINDOWTEXT));
}

void TFTamrix::deliverPostedEvents() {
    // The window posts nothing to itself: every message comes from the system and waits
    // for pollSystem, which the controller calls often enough.
}

// Delivers every waiting message with this window as the dialog, so Tab and the other dialog keys
// move the focus among its controls.
void TFTamrix::pollSystem() { processMessages(hwnd()); }

void TFTamrix::showError(const std::exception& error) { ApplicationEvents1Exception(error); }

// Destroys the window directly, without WM_CLOSE, so the controller's closeRequested is not asked;
// WM_DESTROY still reaches onDestroy.
void TFTamrix::closeWindow() { DestroyWindow(hwnd()); }

} // namespace pellmora::ui::win32
