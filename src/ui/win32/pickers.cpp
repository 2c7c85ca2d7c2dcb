#include "ui/win32/pickers.h"

#include "platform/system.h"
#include "platform/volumes.h"
#include "platform/win32/wide.h"
#include "ui/folder_picker.h"
#include "ui/win32/display_text.h"
#include "ui/win32/skin.h"

#include <algorithm>
#include <stdexcept>

namespace pellmora::ui::win32 {

namespace {
constexpr int kDriveItemHeight = 13; // rows of the dropped-down list
constexpr int kFolderItemHeight = 16;
constexpr int kIndent = 8;
constexpr int kDropDownHeight = 200;

// A folder, drawn: a tab on top of a body, lighter when open.
void drawFolder(HDC dc, int left, int top, bool open) {
    const COLORREF edge = skin::color(ui::palette::kFolderEdge);
    const COLORREF body = skin::color(open ? ui::palette::kFolderOpen : ui::palette::kFolderClosed);
    skin::fillSolid(dc, {left, top + 2, left + 6, top + 4}, edge);
    skin::fillSolid(dc, {left, top + 3, left + 14, top + 13}, edge);
    skin::fillSolid(dc, {left + 1, top + 4, left + 13, top + 12}, body);
}
} // namespace

// --- DriveComboBox -----------------------------------------------------------------------

void DriveComboBox::create(HWND parent, int id, const RECT& bounds) {
    RECT dropped = bounds;
    dropped.bottom = dropped.top + kDropDownHeight;
    Control::create({parent, WC_COMBOBOXW,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                         CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                     0, dropped, id});
    m_height = bounds.bottom - bounds.top;
    fitHeight();
    for (const auto& volume : platform::listVolumes()) {
        m_roots.push_back(volume.root);
        const std::wstring text = visibleDisplayText(platform::volumeItemText(volume));
        SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    showDriveOf(platform::currentDirectory());
}

void DriveComboBox::fitHeight() {
    // The box is as high as designed: the text field takes what the edges leave. The
    // system adds edges of its own choosing, so the field is corrected until it fits.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT box;
        GetWindowRect(hwnd(), &box);
        const int off = m_height - static_cast<int>(box.bottom - box.top);
        if (off == 0) return;
        const auto field = SendMessageW(hwnd(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        SendMessageW(hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     std::max<LPARAM>(1, field + off));
    }
}

LRESULT DriveComboBox::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = defaultProc(msg, wp, lp);
    if (msg == WM_PAINT) {
        // The skin's single blue edge in place of the system's sunken one.
        HDC dc = GetDC(hwnd());
        RECT r;
        GetClientRect(hwnd(), &r);
        skin::frame(dc, r, skin::kDeepBlue);
        InflateRect(&r, -1, -1);
        skin::frame(dc, r, GetSysColor(COLOR_WINDOW));
        ReleaseDC(hwnd(), dc);
    }
    // A new font sets the field's height from the font again.
    if (msg == WM_SETFONT) fitHeight();
    return result;
}

std::string DriveComboBox::drive() const {
    const auto index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    return index < 0 ? std::string() : m_roots.at(static_cast<std::size_t>(index));
}

void DriveComboBox::showDriveOf(const std::string& path) {
    const std::string root = platform::volumeRootOf(path);
    const auto it = std::find(m_roots.begin(), m_roots.end(), root);
    // CB_SETCURSEL raises no change of its own.
    SendMessageW(hwnd(), CB_SETCURSEL,
                 it == m_roots.end() ? static_cast<WPARAM>(-1) : it - m_roots.begin(), 0);
}

bool DriveComboBox::onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wp) != CBN_SELCHANGE) return false;
        if (onChange) onChange();
        result = 0;
        return true;
    case WM_DRAWITEM: {
        // Drawn by the program, so the box keeps its designed height whatever the font.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        const bool selected = item->itemState & ODS_SELECTED;
        skin::fillSolid(item->hDC, item->rcItem,
                        GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        if (item->itemID != static_cast<UINT>(-1)) {
            const auto length = SendMessageW(hwnd(), CB_GETLBTEXTLEN, item->itemID, 0);
            std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
            SendMessageW(hwnd(), CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
            const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
            skin::drawText(
                item->hDC,
                {item->rcItem.left + 2, item->rcItem.top, item->rcItem.right, item->rcItem.bottom},
                text, font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
                GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        }
        if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
        result = TRUE;
        return true;
    }
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kDriveItemHeight;
        result = TRUE;
        return true;
    }
    return false;
}

// --- DirectoryListBox ----------------------------------------------------------------------

void DirectoryListBox::create(HWND parent) {
    Control::create({parent,
                     WC_LISTBOXW,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                         LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                     0,
                     {},
                     0});
    SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, kFolderItemHeight);
    m_directory = platform::currentDirectory();
    rebuild();
}

void DirectoryListBox::setDirectory(const std::string& path) {
    if (!platform::setCurrentDirectory(path)) {
        const std::string reason = platform::win32::systemText(GetLastError());
        // The folder stays; its rows are read again, so a row of a folder gone meanwhile
        // goes too.
        rebuild();
        throw std::runtime_error(folderChangeError(path, reason));
    }
    m_directory = platform::currentDirectory();
    rebuild();
    if (onDirectoryChanged) onDirectoryChanged();
}

void DirectoryListBox::setDrive(const std::string& root) {
    if (platform::volumeRootOf(m_directory) == root) return;
    setDirectory(root);
}

void DirectoryListBox::rebuild() {
    m_rows.clear();
    int current = 0;
    for (const FolderRow& row : folderRows(m_directory)) {
        if (row.open) current = static_cast<int>(m_rows.size());
        m_rows.push_back({row.path, visibleDisplayText(row.label), row.depth, row.open});
    }
    SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        SendMessageW(hwnd(), LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    // The current folder is the last of the way down.
    SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void DirectoryListBox::openSelected() {
    const auto index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) return;
    setDirectory(std::string(m_rows[static_cast<std::size_t>(index)].path));
}

bool DirectoryListBox::onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wp) != LBN_DBLCLK) return false;
        openSelected();
        result = 0;
        return true;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kFolderItemHeight;
        result = TRUE;
        return true;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (item->itemID == static_cast<UINT>(-1) || item->itemID >= m_rows.size()) return false;
        const Row& row = m_rows[item->itemID];
        const bool selected = item->itemState & ODS_SELECTED;
        HDC dc = item->hDC;
        skin::fillSolid(dc, item->rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const int left = item->rcItem.left + 2 + row.depth * kIndent;
        drawFolder(dc, left, item->rcItem.top + 1, row.open);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
        skin::drawText(dc, {left + 18, item->rcItem.top, item->rcItem.right, item->rcItem.bottom},
                       row.label,
                       font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
                       GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
        result = TRUE;
        return true;
    }
    }
    return false;
}

LRESULT DirectoryListBox::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Enter opens the selected folder rather than going to the window.
    if (msg == WM_GETDLGCODE && wp == VK_RETURN) return DLGC_WANTALLKEYS;
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        openSelected();
        return 0;
    }
    return defaultProc(msg, wp, lp);
}

// --- Edit --------------------------------------------------------------------------------

void Edit::create(HWND parent, int id, const RECT& bounds, DWORD style) {
    Control::create({parent, WC_EDITW, WS_CHILD | WS_BORDER | style, 0, bounds, id});
    // Typed or pasted text is kept whole, however long: the system's limit would cut a mask
    // text at 32,767 characters without a word, and the masks past it would go unsearched.
    SendMessageW(hwnd(), EM_SETLIMITTEXT, 0, 0);
}

LRESULT Edit::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The skin's blue edge over whatever edge the system's theme draws, with the frame or
    // the text.
    if (msg != WM_NCPAINT && msg != WM_PAINT) return defaultProc(msg, wp, lp);
    const LRESULT result =
        msg == WM_PAINT && drawsOwnText() ? paintShownText() : defaultProc(msg, wp, lp);
    HDC dc = GetWindowDC(hwnd());
    RECT r;
    GetWindowRect(hwnd(), &r);
    OffsetRect(&r, -r.left, -r.top);
    skin::frame(dc, r, skin::kDeepBlue);
    ReleaseDC(hwnd(), dc);
    return result;
}

bool Edit::drawsOwnText() const {
    return !(GetWindowLongW(hwnd(), GWL_STYLE) & ES_MULTILINE) && GetFocus() != hwnd();
}

LRESULT Edit::paintShownText() {
    return paintClient([&](HDC dc, const RECT& client) {
        const bool enabled = IsWindowEnabled(hwnd());
        skin::fillSolid(dc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
        RECT format{};
        SendMessageW(hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // A one-line edit names its first character in view here.
        const auto first =
            static_cast<std::size_t>(SendMessageW(hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0));
        const std::wstring all = text();
        if (first >= all.size()) return;
        // No character is narrower than a pixel: what the field's width holds is enough.
        const auto width = static_cast<std::size_t>(std::max<LONG>(format.right - format.left, 0));
        const std::wstring_view shown = std::wstring_view(all).substr(first, width);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
        skin::drawText(dc, format, shown,
                       font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)),
                       GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT), DT_LEFT);
    });
}

} // namespace pellmora::ui::win32
