#pragma once
// The product page pane's browser, as the window uses it. The system's browser control
// stands behind it on Windows; tests put a fake in its place.
#include "platform/win32/win_api.h"

#include <functional>
#include <memory>
#include <string_view>

namespace pellmora::ui::win32 {

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    // Starts loading url; throws std::runtime_error when the control refuses it.
    virtual void Navigate(std::string_view url) = 0;
    // True while a page is loading.
    virtual bool Busy() = 0;
    // Turns the page's scroll bars on or off ("Scroll" of the page's body).
    virtual void setPageScroll(bool on) = 0;
    // Where the control lies in its pane.
    virtual void setBounds(const RECT& bounds) = 0;

    // Raised for each document (page or frame) that finishes loading.
    std::function<void()> DocumentComplete;
};

// Makes the pane's browser inside parent; nothing where the system has no browser
// control (Wine without its browser engine), and the pane then stays blank.
using WebBrowserFactory = std::function<std::unique_ptr<WebBrowser>(HWND parent)>;
std::unique_ptr<WebBrowser> createSystemWebBrowser(HWND parent);

} // namespace pellmora::ui::win32
