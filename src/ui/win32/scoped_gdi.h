#pragma once
// Scoped owners of what the window borrows from the system: GDI objects, device contexts,
// the objects selected into them, icons, menus and COM pointers. Each gives back what it
// holds when it goes out of scope, so no early return or exception leaks one.
#include "platform/win32/win_api.h"

#include <utility>

namespace pellmora::ui::win32 {

// One handle, freed by Free when the owner goes or takes another.
template <typename Handle, auto Free> class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : m_handle(handle) {}
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        reset(std::exchange(other.m_handle, {}));
        return *this;
    }
    ~ScopedHandle() { reset(); }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset(Handle handle = {}) {
        if (m_handle && m_handle != handle) Free(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle{};
};

inline void deleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void destroyIcon(HICON icon) { DestroyIcon(icon); }
inline void destroyMenu(HMENU menu) { DestroyMenu(menu); }

// Fonts, brushes, pens and bitmaps the window made itself (never a stock object).
using ScopedFont = ScopedHandle<HFONT, deleteGdiObject>;
using ScopedBrush = ScopedHandle<HBRUSH, deleteGdiObject>;
using ScopedPen = ScopedHandle<HPEN, deleteGdiObject>;
using ScopedBitmap = ScopedHandle<HBITMAP, deleteGdiObject>;
using ScopedIcon = ScopedHandle<HICON, destroyIcon>;
using ScopedMenu = ScopedHandle<HMENU, destroyMenu>;

// A window's device context from GetDC, GetDCEx or GetWindowDC (nullptr: the screen's),
// released to that window.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    WindowDc(HWND window, HRGN clip, DWORD flags)
        : m_window(window), m_dc(GetDCEx(window, clip, flags)) {}
    struct Whole {};
    // The whole window's, its non-client area included.
    WindowDc(HWND window, Whole) : m_window(window), m_dc(GetWindowDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }

    HDC get() const { return m_dc; }
    operator HDC() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// An object selected into a device context for the scope; the one it replaced goes back.
// Selecting nothing (a missing font) leaves the context as it was.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_old(object ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (m_old) SelectObject(m_dc, m_old);
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A COM interface pointer that holds one reference: Release when it goes. out() hands
// its address to a call that returns a new reference (QueryInterface, CoCreateInstance).
template <typename Interface> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(Interface* owned) : m_ptr(owned) {}
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        reset(std::exchange(other.m_ptr, nullptr));
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    Interface* get() const { return m_ptr; }
    Interface* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    void reset(Interface* owned = nullptr) {
        if (m_ptr) m_ptr->Release();
        m_ptr = owned;
    }
    // For a call that fills in a new reference: what was held is released first.
    void** out() {
        reset();
        return reinterpret_cast<void**>(&m_ptr);
    }
    Interface** put() {
        reset();
        return &m_ptr;
    }

private:
    Interface* m_ptr = nullptr;
};

} // namespace pellmora::ui::win32
