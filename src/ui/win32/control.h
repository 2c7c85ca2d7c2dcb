#pragma once
// The base of the window's controls: one small object over each HWND. Windows of our own
// class send their messages to the object; system controls are subclassed. A parent
// reflects what it hears about a child (commands, notifications, owner drawing, colours)
// back to the child's object, so each control handles its own events.
#include "platform/win32/win_api.h"

#include <commctrl.h>

#include <exception>
#include <functional>
#include <string>

namespace pellmora::ui::win32 {

struct CreateArgs {
    HWND parent = nullptr;
    const wchar_t* className = nullptr; // nullptr: the program's own class
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    RECT bounds{};
    int id = 0;
    const wchar_t* text = L"";
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND hwnd() const { return m_hwnd; }
    void create(const CreateArgs& args);
    void setBounds(int left, int top, int width, int height);
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setFont(HFONT font);
    void setText(const std::wstring& text);
    std::wstring text() const;
    // The font the control draws its text in: the one it was given, or the system's GUI
    // font where it has none.
    HFONT font() const;
    void invalidate();

    // The object of a window made by create(), or nothing.
    static Control* of(HWND hwnd);

    // What the parent heard about this control, handed back: true when handled.
    virtual bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Whether a press on this control near the window's edge resizes the window instead.
    virtual bool underResizeGrips() const { return true; }

protected:
    // Every message of the window; the default passes it on.
    virtual LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT defaultProc(UINT msg, WPARAM wp, LPARAM lp);
    // WM_PAINT's work: paint(dc, client rectangle) between BeginPaint and EndPaint.
    template <typename Paint> LRESULT paintClient(Paint&& paint) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        RECT client;
        GetClientRect(m_hwnd, &client);
        paint(dc, client);
        EndPaint(m_hwnd, &ps);
        return 0;
    }

private:
    static LRESULT CALLBACK ownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                         DWORD_PTR data);
    LRESULT dispatch(UINT msg, WPARAM wp, LPARAM lp);

    HWND m_hwnd = nullptr;
    bool m_subclassed = false;
};

// Where an error that escapes a message handler goes: the window's general error display.
void setErrorDisplay(std::function<void(const std::exception&)> display);
void showEscapedError(const std::exception& error);

// The top-level window a press near its edge resizes: children there let the press
// through to it (the resize grips lie over the controls along the edges).
bool onResizeGrip(HWND child, LPARAM screenPoint);

// The module the program runs from.
HINSTANCE instance();

} // namespace pellmora::ui::win32
