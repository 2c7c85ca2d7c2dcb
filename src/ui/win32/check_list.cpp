#include "ui/win32/check_list.h"

#include "ui/win32/display_text.h"
#include "ui/win32/scoped_gdi.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/skin.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace pellmora::ui::win32 {

namespace {
// Appends during a search reach the view at this pace rather than one repaint each.
constexpr UINT_PTR kCountTimer = 0x70E1;
constexpr UINT kCountMs = 50;
constexpr int kBoxSize = 13;
constexpr int kTextLeft = kBoxSize + 6;

// What LVM_GETITEMRECT takes: the part asked for in left.
RECT boundsQuery() {
    RECT r{};
    r.left = LVIR_BOUNDS;
    return r;
}
} // namespace

void CheckList::create(HWND parent, bool visible) {
    const DWORD style = WS_CHILD | WS_TABSTOP | WS_BORDER | WS_CLIPSIBLINGS | LVS_REPORT |
                        LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    Control::create({parent, WC_LISTVIEWW, visible ? style | WS_VISIBLE : style, 0, {}, 0});
    SendMessageW(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(hwnd(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void CheckList::setEntries(FoundList& entries) {
    m_entries = &entries;
    refresh();
}

void CheckList::setScrollBar(ScrollBar& bar) {
    m_bar = &bar;
    bar.onScroll = [this](int top) { scrollTo(top); };
    // Above the list, so the list's own bar stays covered.
    SetWindowPos(bar.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    syncScrollBar();
}

void CheckList::place(const layout::Rect& bounds) {
    setBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    if (m_bar) {
        const layout::Rect bar = layout::listScrollBar(bounds);
        m_bar->setBounds(bar.left, bar.top, bar.width, bar.height);
    }
    syncScrollBar();
}

std::size_t CheckList::topIndex() const {
    return static_cast<std::size_t>(SendMessageW(hwnd(), LVM_GETTOPINDEX, 0, 0));
}

void CheckList::refresh() { showEntries(false); }

void CheckList::appended() {
    if (m_appendsWaiting) return;
    m_appendsWaiting = true;
    SetTimer(hwnd(), kCountTimer, kCountMs, nullptr);
}

void CheckList::showEntries(bool onlyAppended) {
    if (m_appendsWaiting) {
        KillTimer(hwnd(), kCountTimer);
        m_appendsWaiting = false;
    }
    if (!m_entries) return;
    if (m_entries->clears() != m_shownClears) {
        // A list started anew (a search, a removal pass) is all new entries: no row keeps
        // the highlight or the focus of the entry that was at its place.
        m_shownClears = m_entries->clears();
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&none));
    }
    m_shown = m_entries->size();
    // After appends only the rows that come into view are painted: those above stay as
    // they were.
    SendMessageW(hwnd(), LVM_SETITEMCOUNT, m_shown,
                 onlyAppended ? LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL : LVSICF_NOSCROLL);
    if (!onlyAppended) InvalidateRect(hwnd(), nullptr, FALSE);
    syncScrollBar();
}

void CheckList::toggle(std::size_t index) {
    if (!m_entries || index >= m_entries->size()) return;
    m_entries->setChecked(index, !m_entries->checked(index));
    SendMessageW(hwnd(), LVM_REDRAWITEMS, index, index);
}

void CheckList::syncScrollBar() {
    if (!m_bar) return;
    const int count = static_cast<int>(std::min<std::size_t>(m_shown, INT_MAX));
    const int perPage = static_cast<int>(SendMessageW(hwnd(), LVM_GETCOUNTPERPAGE, 0, 0));
    // The list's own visibility: a list on a page not shown still keeps its bar ready.
    const bool shown = GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE;
    const bool needed = count > perPage && shown;
    m_bar->setRange(count - perPage, perPage, static_cast<int>(topIndex()));
    EnableWindow(m_bar->hwnd(), needed);
    if (needed != static_cast<bool>(IsWindowVisible(m_bar->hwnd()))) m_bar->setVisible(needed);
}

void CheckList::scrollTo(int top) {
    RECT item = boundsQuery();
    if (!SendMessageW(hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item))) return;
    const int rowHeight = item.bottom - item.top;
    const int rows = top - static_cast<int>(topIndex());
    SendMessageW(hwnd(), LVM_SCROLL, 0, static_cast<LPARAM>(rows) * rowHeight);
    syncScrollBar();
}

void CheckList::drawItem(NMLVCUSTOMDRAW& draw) {
    const auto index = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (!m_entries || index >= m_entries->size()) return;
    RECT r = boundsQuery();
    SendMessageW(hwnd(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    RECT client;
    GetClientRect(hwnd(), &client);
    r.right = client.right;
    const bool selected =
        SendMessageW(hwnd(), LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED;
    const bool enabled = IsWindowEnabled(hwnd());
    HDC dc = draw.nmcd.hdc;
    skin::fillSolid(dc, r, selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
    const int boxTop = r.top + (r.bottom - r.top - kBoxSize) / 2;
    skin::drawCheckBox(dc, {r.left + 2, boxTop, r.left + 2 + kBoxSize, boxTop + kBoxSize},
                       m_entries->checked(index), enabled);
    const COLORREF color = !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                           : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : GetSysColor(COLOR_WINDOWTEXT);
    // Long texts are cut at the right edge, with no ellipsis, as in a check list.
    skin::drawText(dc, {r.left + kTextLeft, r.top, r.right, r.bottom},
                   visibleDisplayText(m_entries->at(index)), font(), color);
    if (GetFocus() == hwnd() &&
        (SendMessageW(hwnd(), LVM_GETITEMSTATE, index, LVIS_FOCUSED) & LVIS_FOCUSED)) {
        SetTextColor(dc, skin::kInk);
        SetBkColor(dc, skin::kPaper);
        DrawFocusRect(dc, &r);
    }
}

bool CheckList::onReflected(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return false;
    auto* header = reinterpret_cast<NMHDR*>(lp);
    switch (header->code) {
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            drawItem(*draw);
            result = CDRF_SKIPDEFAULT;
        } else {
            result = CDRF_DODEFAULT;
        }
        return true;
    }
    case LVN_GETDISPINFOW: {
        // What assistive tools and the view's own searching read.
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
        const auto index = static_cast<std::size_t>(info->item.iItem);
        if ((info->item.mask & LVIF_TEXT) && m_entries && index < m_entries->size() &&
            info->item.cchTextMax > 0) {
            const std::wstring text = visibleDisplayText(m_entries->at(index));
            const std::size_t n = std::min<std::size_t>(text.size(), info->item.cchTextMax - 1);
            std::wmemcpy(info->item.pszText, text.data(), n);
            info->item.pszText[n] = L'\0';
        }
        result = 0;
        return true;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lp);
        LVHITTESTINFO hit{};
        hit.pt = click->ptAction;
        const int index =
            static_cast<int>(SendMessageW(hwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        RECT r = boundsQuery();
        if (index >= 0 &&
            SendMessageW(hwnd(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)) &&
            hit.pt.x < r.left + kTextLeft)
            toggle(static_cast<std::size_t>(index));
        result = 0;
        return true;
    }
    case LVN_KEYDOWN: {
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lp);
        if (key->wVKey == VK_SPACE) {
            const int focused = static_cast<int>(
                SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (focused >= 0) toggle(static_cast<std::size_t>(focused));
        }
        result = 0;
        return true;
    }
    }
    return false;
}

LRESULT CheckList::onMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCALCSIZE: {
        // A skinned scroll bar stands in for the list's own, which takes no room: when it
        // came and went, the list's client area changed and the whole list was laid out and
        // painted again.
        const LRESULT result = defaultProc(msg, wp, lp);
        if (m_bar && (GetWindowLongW(hwnd(), GWL_STYLE) & WS_VSCROLL)) {
            RECT& client = wp ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0]
                              : *reinterpret_cast<RECT*>(lp);
            client.right += GetSystemMetrics(SM_CXVSCROLL);
        }
        return result;
    }
    case WM_TIMER:
        if (wp == kCountTimer) {
            showEntries(true);
            return 0;
        }
        break;
    case WM_NCPAINT: {
        // The single black border of the skin, whatever the system's theme draws.
        const LRESULT result = defaultProc(msg, wp, lp);
        const WindowDc dc(hwnd(), WindowDc::Whole{});
        RECT r;
        GetWindowRect(hwnd(), &r);
        OffsetRect(&r, -r.left, -r.top);
        skin::frame(dc, r, skin::kInk);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = defaultProc(msg, wp, lp);
        // One column as wide as the list: long texts are cut, no horizontal bar.
        RECT client;
        GetClientRect(hwnd(), &client);
        SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(client.right, 1));
        syncScrollBar();
        return result;
    }
    case WM_SETFOCUS: {
        // The focus shows on an entry: the first one, until the user picks another.
        const LRESULT result = defaultProc(msg, wp, lp);
        if (m_shown > 0 &&
            SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) < 0) {
            LVITEMW item{};
            item.stateMask = LVIS_FOCUSED;
            item.state = LVIS_FOCUSED;
            SendMessageW(hwnd(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        }
        return result;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_SETFONT:
    case WM_SHOWWINDOW: {
        // The list scrolls itself on these: the skinned bar follows.
        const LRESULT result = defaultProc(msg, wp, lp);
        syncScrollBar();
        return result;
    }
    }
    return defaultProc(msg, wp, lp);
}

} // namespace pellmora::ui::win32
