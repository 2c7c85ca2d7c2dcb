#include "ui/win32/pickers.h"

#include "ui/win32/display_text.h"
#include "ui/win32/scoped_gdi.h"
#include "ui/win32/skin.h"

#include <algorithm>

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

void DriveComboBox::create(HWND parent, int id, const RECT& bounds, const FolderPicker& picker) {
    RECT dropped = bounds;
    dropped.bottom = dropped.top + kDropDownHeight;
    Control::create({parent, WC_COMBOBOXW,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                         CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                     0, dropped, id});
    m_height = bounds.bottom - bounds.top;
    fitHeight();
    m_picker = &picker;
    for (std::size_t i = 0; i < picker.driveCount(); ++i) {
        const std::wstring text = visibleDisplayText(picker.driveText(i));
        SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    showPickerDrive();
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
        const WindowDc dc(hwnd());
        RECT r;
        GetClientRect(hwnd(), &r);
        skin::frame(dc, r, skin::kDeepBlue);
        InflateRect(&r, -1, -1);
        skin::frame(dc, r, GetSysColor(COLOR_WINDOW));
    }
    // A new font sets the field's height from the font again.
    if (msg == WM_SETFONT) fitHeight();
    return result;
}

std::optional<std::size_t> DriveComboBox::selected() const {
    const auto index = SendMessageW(hwnd(), CB_GETCURSEL, 0, 0);
    return index < 0 ? std::nullopt : std::optional<std::size_t>(index);
}

void DriveComboBox::showPickerDrive() {
    const auto shown = m_picker ? m_picker->shownDrive() : std::nullopt;
    // CB_SETCURSEL raises no change of its own.
    SendMessageW(hwnd(), CB_SETCURSEL,
                 shown ? static_cast<WPARAM>(*shown) : static_cast<WPARAM>(-1), 0);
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
            skin::drawText(
                item->hDC,
                {item->rcItem.left + 2, item->rcItem.top, item->rcItem.right, item->rcItem.bottom},
                text, font(), GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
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

void DirectoryListBox::create(HWND parent, const FolderPicker& picker) {
    Control::create({parent,
                     WC_LISTBOXW,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                         LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                     0,
                     {},
                     0});
    SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, kFolderItemHeight);
    m_picker = &picker;
    showFolder();
}

void DirectoryListBox::showFolder() {
    m_rows.clear();
    for (const FolderRow& row : m_picker->rows())
        m_rows.push_back({row.path, visibleDisplayText(row.label), row.depth, row.open});
    const auto current = m_picker->currentRow();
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
    // A copy: the move reads the rows again.
    if (onOpen) onOpen(std::string(m_rows[static_cast<std::size_t>(index)].path));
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
        skin::drawText(dc, {left + 18, item->rcItem.top, item->rcItem.right, item->rcItem.bottom},
                       row.label, font(),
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
    const WindowDc dc(hwnd(), WindowDc::Whole{});
    RECT r;
    GetWindowRect(hwnd(), &r);
    OffsetRect(&r, -r.left, -r.top);
    skin::frame(dc, r, skin::kDeepBlue);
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
        skin::drawText(dc, format, shown, font(),
                       GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT), DT_LEFT);
    });
}

} // namespace pellmora::ui::win32
