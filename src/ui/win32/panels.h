#pragma once
// The skin frame's plain parts: panels and pages, the page control, the splitter, the
// status bar and the frame's border.
#include "ui/win32/control.h"
#include "ui/win32/scoped_gdi.h"

#include <functional>
#include <string>
#include <vector>

namespace pellmora::ui::win32 {

// A container filled with the frame's grey (TsuiImagePanel, TsuiTabSheet). Tab and the
// arrow keys go into its children.
class Panel : public Control {
public:
    // A panel that Tab doesn't enter keeps its controls out of the keyboard order.
    void create(HWND parent, bool tabIntoChildren = true);
    // Called with the panel's new client size.
    std::function<void(int width, int height)> onResize;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

// Tabs at the top from 10 pixels in, one page shown at a time, and only the page shown
// enabled; a black border around the pages. The tab strip takes the focus in its turn
// before the page's controls; the arrow keys then pick a tab.
class PageControl : public Control {
public:
    void create(HWND parent);
    // Adds a page (a panel whose parent is this control) with its tab.
    void addPage(Panel& page, std::wstring caption);
    void setCaption(std::size_t index, std::wstring caption);
    void setFont(HFONT font);
    void select(std::size_t index);
    std::size_t selected() const { return m_selected; }
    // Places the tab strip, and the pages under it.
    void layoutPages();
    RECT tabRect(std::size_t index) const;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    class TabStrip : public Control {
    public:
        explicit TabStrip(PageControl& owner) : m_owner(owner) {}

    protected:
        LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    private:
        PageControl& m_owner;
    };

    void paintTabs(HDC dc, bool focused);

    struct Page {
        Panel* panel;
        std::wstring caption;
    };
    TabStrip m_strip{*this};
    std::vector<Page> m_pages;
    std::size_t m_selected = 0;
    HFONT m_font = nullptr;
};

// The bar the user drags to resize the page control: a hatched line follows the pointer
// and the resize happens when the button is released.
class Splitter : public Control {
public:
    void create(HWND parent);
    // The new left edge the drag asks for, in the parent's coordinates.
    std::function<void(int left)> onMoved;
    // Shut at the frame's left edge, the splitter is above the resize grip there, so the
    // pages can be dragged out again.
    bool underResizeGrips() const override { return false; }

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void drawLine(int left);

    int m_pressX = 0;
    int m_lineLeft = 0;
    bool m_dragging = false;
};

// One text across the whole bar in the system's status-bar font. Texts come thousands a
// second during a search: the bar repaints at most once a frame.
class StatusBar : public Control {
public:
    void create(HWND parent);
    void setStatusText(std::wstring text);
    const std::wstring& statusText() const { return m_text; }

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::wstring m_text;
    ScopedFont m_font;      // the system's status-bar font
    bool m_waiting = false; // a repaint is due when the frame timer fires
};

// One side of the skin frame's 1-pixel black border, lying over the controls along it;
// a press on it goes through to the window.
class BorderLine : public Control {
public:
    void create(HWND parent);

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

} // namespace pellmora::ui::win32
