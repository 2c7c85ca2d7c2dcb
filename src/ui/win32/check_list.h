#pragma once
// The skinned check list (TsuiCheckListBox): a virtual list view over a FoundList. The
// view asks for the entries it paints and never copies the list, so a million entries
// cost no more than the list itself. A click on an entry's box, or Space, ticks it.
#include "ui/found_list.h"
#include "ui/win32/control.h"
#include "ui/window_layout.h"

#include <cstddef>
#include <cstdint>

namespace pellmora::ui::win32 {

class ScrollBar;

class CheckList : public Control {
public:
    void create(HWND parent, bool visible);
    // The entries shown; the list must outlive this control.
    void setEntries(FoundList& entries);
    // A skinned bar kept on the list's right edge in place of the system's.
    void setScrollBar(ScrollBar& bar);
    // Places the list, and its bar on the list's right edge inside its border.
    void place(const layout::Rect& bounds);
    // Shows the entries as they are now.
    void refresh();
    // Entries were appended: shown within a moment, many appends in one update.
    void appended();
    std::size_t shownCount() const { return m_shown; }
    // The first entry in view.
    std::size_t topIndex() const;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void toggle(std::size_t index);
    void drawItem(NMLVCUSTOMDRAW& draw);
    void syncScrollBar();
    void scrollTo(int top);
    // Shows the entries as they are now; after appends only (the count timer's), paints
    // no row that was already shown.
    void showEntries(bool onlyAppended);

    FoundList* m_entries = nullptr;
    ScrollBar* m_bar = nullptr;
    std::size_t m_shown = 0;
    std::uint64_t m_shownClears = 0; // the list's clears() when it was last shown
    bool m_appendsWaiting = false;
};

} // namespace pellmora::ui::win32
