/*
 * Binds one C++ object to each child window and routes that window's messages to it. create()
 * stores the object in a window property and then reroutes messages: own-class windows get ownProc
 * in place of DefWindowProcW, and system controls are subclassed with the object as reference
 * data. Both paths reach dispatch. Dispatch first hands a parent's message about a child to that
 * child's onReflected, then lets presses near the top-level edge through, then calls onMessage.
 * Exceptions stop there and go to the error display; the destructor undoes the binding before it
 * destroys the window.
 */
#include "ui/win32/control.h"

#include "ui/window_layout.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace pellmora::ui::win32 {

namespace {

constexpr wchar_t kOwnClass[] = L"PellmoraControl";
constexpr wchar_t kObjectProp[] = L"PellmoraObject";

std::function<void(const std::exception&)>& errorDisplay() {
    // Empty until setErrorDisplay is called; showEscapedError does nothing while it is empty.
    static std::function<void(const std::exception&)> display;
    return display;
}

void registerOwnClass() {
    // Static initialisation registers the class once per process; a failed registration shows up
    // as create() throwing.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // CS_DBLCLKS is what makes own-class windows receive WM_LBUTTONDBLCLK.
        wc.style = CS_DBLCLKS;
        // Until create() hands the window to its object.
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = instance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kOwnClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

void setErrorDisplay(std::function<void(const std::exception&)> display) {
    errorDisplay() = std::move(display);
}

void showEscapedError(const std::exception& error) {
    if (errorDisplay()) errorDisplay()(error);
}

bool onResizeGrip(HWND child, LPARAM screenPoint) {
    HWND top = GetAncestor(child, GA_ROOT);
    if (!top || top == child || IsZoomed(top)) return false;
    RECT r;
    GetWindowRect(top, &r);
    // Screen coordinates are signed: the casts keep monitors left of or above the primary one
    // negative.
    const POINT p{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    const int g = layout::kGripWidth;
    // A band kGripWidth wide inside each edge of the window rectangle; with left 100 and a width
    // of 4, x from 100 to 103 counts.
    return p.x < r.left + g || p.x >= r.right - g || p.y < r.top + g || p.y >= r.bottom - g;
}

Control::~Control() {
    if (!m_hwnd) return;
    // The property goes first and the window procedure is reset, so messages sent while the window
    // is destroyed no longer reach this dying object.
    RemovePropW(m_hwnd, kObjectProp);
    if (m_subclassed)
        RemoveWindowSubclass(m_hwnd, &Control::subclassProc, 0);
    else
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    // The window may already be gone, destroyed with its parent.
    if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

void Control::create(const CreateArgs& args) {
    const bool own = args.className == nullptr;
    if (own) registerOwnClass();
    m_hwnd = CreateWindowExW(
        args.exStyle, own ? kOwnClass : args.className, args.text, args.style, args.bounds.left,
        args.bounds.top, args.bounds.right - args.bounds.left, args.bounds.bottom - args.bounds.top,
        args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), instance(), nullptr);
    if (!m_hwnd) throw std::runtime_error("Error creating window");
    // Messages sent during CreateWindowExW, such as WM_CREATE, never reach the object: it is bound
    // only here.
    SetPropW(m_hwnd, kObjectProp, this);
    if (own) {
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::ownProc));
    } else {
        // subclassProc takes the object from this reference data, not from the property.
        SetWindowSubclass(m_hwnd, &Control::subclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
        m_subclassed = true;
    }
}

Control* Control::of(HWND hwnd) {
    // Null for windows that create() did not make, because those carry no property.
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kObjectProp)) : nullptr;
}

void Control::setBounds(int left, int top, int width, int height) {
    SetWindowPos(m_hwnd, nullptr, left, top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Control::setVisible(bool visible) { ShowWindow(m_hwnd, visible ? SW_SHOWNA : SW_HIDE); }

void Control::setEnabled(bool enabled) {
    EnableWindow(m_hwnd, enabled);
    invalidate();
}

void Control::setFont(HFONT font) {
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::setText(const std::wstring& text) { SetWindowTextW(m_hwnd, text.c_str()); }

std::wstring Control::text() const {
    // One extra character holds the terminator; the resize keeps only what was copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(m_hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

HFONT Control::font() const {
    if (const auto given = reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0)))
        return given;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Control::invalidate() { InvalidateRect(m_hwnd, nullptr, TRUE); }

bool Control::onReflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT Control::onMessage(UINT msg, WPARAM wp, LPARAM lp) { return defaultProc(msg, wp, lp); }

LRESULT Control::defaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return m_subclassed ? DefSubclassProc(m_hwnd, msg, wp, lp)
                        : DefWindowProcW(m_hwnd, msg, wp, lp);
}

namespace {

// The child a parent's message is about, for the messages a parent reflects.
HWND reflectedChild(HWND parent, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: return reinterpret_cast<HWND>(lp);
    case WM_NOTIFY: return reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
    case WM_DRAWITEM: return reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem;
    // WM_MEASUREITEM carries no handle, only the control id in wParam.
    case WM_MEASUREITEM: return GetDlgItem(parent, static_cast<int>(wp));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return reinterpret_cast<HWND>(lp);
    case WM_VSCROLL:
    // Null for a window's own scroll bars, so those are never reflected.
    case WM_HSCROLL: return reinterpret_cast<HWND>(lp);
    default: return nullptr;
    }
}

} // namespace

LRESULT Control::dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    try {
        if (HWND child = reflectedChild(m_hwnd, msg, wp, lp); child && child != m_hwnd) {
            LRESULT result = 0;
            // An unhandled reflection falls through to the parent's own onMessage.
            if (Control* c = of(child); c && c->onReflected(msg, wp, lp, result)) return result;
        }
        if (msg == WM_NCHITTEST && underResizeGrips() && onResizeGrip(m_hwnd, lp))
            return HTTRANSPARENT;
        return onMessage(msg, wp, lp);
    } catch (const std::exception& error) {
        // Exceptions must not unwind through the system's callback, so the message returns 0
        // instead.
        showEscapedError(error);
    } catch (...) {
        showEscapedError(std::runtime_error("Unknown error"));
    }
    return 0;
}

LRESULT CALLBACK Control::ownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (Control* c = of(hwnd)) return c->dispatch(msg, wp, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Control::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                       DWORD_PTR data) {
    auto* c = reinterpret_cast<Control*>(data);
    if (msg == WM_NCDESTROY) {
        // WM_NCDESTROY is the window's last message: the subclass is removed, and the object never
        // sees it.
        RemoveWindowSubclass(hwnd, &Control::subclassProc, 0);
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    return c->dispatch(msg, wp, lp);
}

} // namespace pellmora::ui::win32
