#pragma once
// The skin frame: the top-level window without the system's frame, drawing its own title
// bar (icon, caption, window buttons) and 1-pixel black border. It lets the window be
// resized from its edges, moved by its caption and maximised by a double-click there; a
// click on the icon opens the window menu, a double-click closes the window, and the
// right button on the title bar opens the window's context menu.
#include "ui/title_gestures.h"
#include "ui/win32/buttons.h"
#include "ui/win32/control.h"
#include "ui/win32/panels.h"
#include "ui/win32/scoped_gdi.h"
#include "ui/win32/skin.h"

#include <array>
#include <string>

namespace pellmora::ui::win32 {

class SkinFrame : public Control {
public:
    const std::wstring& caption() const { return m_caption; }
    void setCaption(std::wstring caption);
    // The caption's font (the owner keeps it alive) and colour.
    void setCaptionFont(HFONT font, COLORREF color);

protected:
    // Makes the window at `bounds` with the program's icon; the form's components follow,
    // then addFrameControls() puts the title bar's buttons and the border above them.
    void createFrame(const RECT& bounds, const wchar_t* title);
    void addFrameControls();
    // Places the form's components and the frame's own parts for the window's size.
    void relayoutFrame();
    // Places the form's components in the client area; called on every change of size.
    virtual void layoutClient() = 0;
    // The right button on the title bar, or a context menu from a control without its own.
    virtual void showContextMenu(LPARAM screenPoint) = 0;

    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    LRESULT onPaint();
    void onSize(WPARAM kind);
    void onGetMinMaxInfo(MINMAXINFO& info);
    void onWindowPosChanging(WINDOWPOS& pos);
    LRESULT onNcHitTest(POINT screen) const;
    bool onNcLButtonDown(WPARAM hit, POINT screen);
    bool onNcLButtonDblClk(WPARAM hit);
    void onMouseMove(POINT client);
    void onCaptionReleased(bool buttonUp);
    bool onTimer(WPARAM id); // whether the timer was the frame's

    void paintFrame(HDC dc);
    void placeFrameControls();
    void invalidateTitle();
    void showWindowMenu();
    // A press on the caption: the move starts once the pointer moves with the button down,
    // so a double-click stays the window's.
    void pressCaption(POINT screen);
    void dragCaption(POINT screen);

    static constexpr UINT_PTR kIconClickTimer = 2; // a click on the icon waits for a second

    TitleButton m_close, m_maximize, m_minimize;
    std::array<BorderLine, 4> m_border;
    std::wstring m_caption;
    HFONT m_captionFont = nullptr;
    COLORREF m_captionColor = skin::color(ui::palette::kCaption);
    ScopedIcon m_bigIcon;
    ScopedIcon m_smallIcon;
    TitleGestures m_title; // what a press, move or double-click on the title bar means
};

} // namespace pellmora::ui::win32
