// The native window under Wine: its controls where the layout puts them, the skin frame's
// hit testing and title bar, the product pane's use of the browser port (with a fake
// browser in place of the system's control), the general error display and the deferred
// close.
#include "lang/language.h"
#include "lang/rows.h"
#include "lang/settings_keys.h"
#include "lang/settings_store.h"
#include "platform/win32/wide.h"
#include "removal/cleanup_script.h"
#include "ui/win32/tamrix_window.h"
#include "ui/window_layout.h"

#include "core/layout_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace pellmora::ui::win32 {
namespace {

// What the window did to its browser, kept by the test while the window owns the fake.
struct BrowserLog {
    std::vector<std::string> navigations;
    std::vector<bool> scrolls;
    RECT bounds{};
    bool busy = false;
    bool refuse = false;
    WebBrowser* browser = nullptr;
};

class FakeBrowser final : public WebBrowser {
public:
    explicit FakeBrowser(BrowserLog& log) : m_log(log) { log.browser = this; }
    ~FakeBrowser() override { m_log.browser = nullptr; }
    void Navigate(std::string_view url) override {
        if (m_log.refuse) throw std::runtime_error("The browser refused the address");
        m_log.navigations.emplace_back(url);
    }
    bool Busy() override { return m_log.busy; }
    void setPageScroll(bool on) override { m_log.scrolls.push_back(on); }
    void setBounds(const RECT& bounds) override { m_log.bounds = bounds; }

private:
    BrowserLog& m_log;
};

// Wine makes windows only with a display driver: X11 on a display, or its null driver.
// Where a run arranges one (PELLMORA_WINDOWS_REQUIRED), a missing driver is a failure.
class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        if (!probe) {
            if (std::getenv("PELLMORA_WINDOWS_REQUIRED"))
                FAIL() << "no window can be made: no display driver";
            GTEST_SKIP() << "no window can be made here: no display driver";
        }
        DestroyWindow(probe);
    }
};

TFTamrix::Options withBrowser(BrowserLog& log) {
    TFTamrix::Options options;
    options.makeBrowser = [&log](HWND) { return std::make_unique<FakeBrowser>(log); };
    options.quitOnClose = false;
    return options;
}

// The language the window starts in, stored as a user's earlier pick.
void storeLanguage(std::int32_t base) {
    lang::WriteRegString(std::string(lang::kLanguageValue), std::to_string(base),
                         std::string(lang::kLanguageKey));
}

layout::Rect inFrame(const TFTamrix& w, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, w.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void expectRegions(const TFTamrix& w, layout::Size size) {
    const layout::Regions r = layout::frameRegions(size, w.pageWidth());
    EXPECT_EQ(inFrame(w, w.suiImagePanel1.hwnd()), r.commandBar);
    EXPECT_EQ(inFrame(w, w.suiPageControl1.hwnd()), r.pageControl);
    EXPECT_EQ(inFrame(w, w.Splitter1.hwnd()), r.splitter);
    EXPECT_EQ(inFrame(w, w.suiCheckListBox1.hwnd()), r.foundList);
    EXPECT_EQ(inFrame(w, w.suiImagePanel2.hwnd()), r.productPane);
    EXPECT_EQ(inFrame(w, w.StatusBar1.hwnd()), r.statusBar);
    EXPECT_EQ(inFrame(w, w.suiScrollBar1.hwnd()), layout::listScrollBar(r.foundList));
}

TEST_F(Win32Window, ControlsSitWhereTheLayoutPutsThemAtAnySize) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    RECT window;
    GetWindowRect(w.hwnd(), &window);
    EXPECT_EQ((layout::Rect{window.left, window.top, window.right - window.left,
                            window.bottom - window.top}),
              layout::kWindow);
    expectRegions(w, {746, 529});
    using layout::BarControl;
    const std::pair<const Control*, BarControl> bar[] = {
        {&w.DriveComboBox1, BarControl::DriveComboBox1}, {&w.eFileType, BarControl::eFileType},
        {&w.suiButton2, BarControl::suiButton2},         {&w.suiButton4, BarControl::suiButton4},
        {&w.suiButton3, BarControl::suiButton3},         {&w.suiButton5, BarControl::suiButton5},
        {&w.suiButton1, BarControl::suiButton1},         {&w.suiButton6, BarControl::suiButton6}};
    for (const auto& [control, which] : bar) {
        layout::Rect at = inFrame(w, control->hwnd());
        at.top -= layout::kTitleHeight;
        layout::Rect designed = layout::commandBarControl(which);
        // The system's combo box is at least as high as its font needs: 21 pixels for the
        // 9-point interface font under Wine, against 19 designed for an 11-pixel one.
        if (which == BarControl::DriveComboBox1 && at.height > designed.height && at.height <= 22)
            designed.height = at.height;
        EXPECT_EQ(at, designed) << static_cast<int>(which);
    }
    for (HWND hidden : {w.MBat.hwnd(), w.suiCheckListBox2.hwnd()})
        EXPECT_FALSE(GetWindowLongW(hidden, GWL_STYLE) & WS_VISIBLE);
    const layout::Regions designed =
        layout::frameRegions({layout::kWindow.width, layout::kWindow.height});
    EXPECT_EQ(inFrame(w, w.suiTabSheet1.hwnd()).width,
              layout::pageArea(designed.pageControl).width);

    SetWindowPos(w.hwnd(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    expectRegions(w, {1000, 700});
    // The command bar's controls stay where they are.
    EXPECT_EQ(inFrame(w, w.suiButton6.hwnd()).left,
              layout::commandBarControl(BarControl::suiButton6).left);
    w.moveSplitter(20);
    EXPECT_EQ(w.pageWidth(), 0);
    expectRegions(w, {1000, 700});
    w.moveSplitter(150);
    EXPECT_EQ(w.pageWidth(), 150);
    expectRegions(w, {1000, 700});

    SetWindowPos(w.hwnd(), nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(w.hwnd(), &window);
    EXPECT_EQ(window.right - window.left, layout::kMinimumSize.width);
    EXPECT_EQ(window.bottom - window.top, layout::kMinimumSize.height);
}

// The skin frame at two sizes: what a press at each point of it does, and its title bar's
// buttons and border lines where the layout puts them.
TEST_F(Win32Window, TheSkinFrameAnswersPressesAndPlacesItsPartsAtAnySize) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    for (const layout::Size size : {layout::Size{746, 529}, layout::Size{1000, 700}}) {
        SetWindowPos(w.hwnd(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        const int right = size.width - 1, bottom = size.height - 1;
        const int midX = size.width / 2, midY = size.height / 2, g = layout::kGripWidth;
        const layout::Rect icon = layout::titleIcon();
        const struct {
            POINT point;
            LRESULT hit;
        } presses[] = {
            {{0, 0}, HTTOPLEFT},
            {{right, 0}, HTTOPRIGHT},
            {{0, bottom}, HTBOTTOMLEFT},
            {{right, bottom}, HTBOTTOMRIGHT},
            {{g - 1, midY}, HTLEFT},
            {{size.width - g, midY}, HTRIGHT},
            {{midX, g - 1}, HTTOP},
            {{midX, size.height - g}, HTBOTTOM},
            {{midX, g}, HTCAPTION},
            {{midX, layout::kTitleHeight - 1}, HTCAPTION},
            {{icon.left - 2, icon.top - 2}, HTSYSMENU},
            {{icon.right() + 1, icon.bottom() + 1}, HTSYSMENU},
            {{icon.right() + 2, icon.top}, HTCAPTION},
            {{midX, layout::kTitleHeight}, HTCLIENT},
            {{g, midY}, HTCLIENT},
        };
        for (const auto& [point, hit] : presses) {
            POINT screen = point;
            ClientToScreen(w.hwnd(), &screen);
            EXPECT_EQ(SendMessageW(w.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), hit)
                << point.x << "," << point.y << " in " << at;
        }

        // Each title button where the layout puts it, doing its own command, and the black
        // border's four lines over the controls along the edges.
        std::map<WPARAM, layout::Rect> buttons;
        std::vector<layout::Rect> lines;
        for (HWND child = GetWindow(w.hwnd(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (auto* line = dynamic_cast<BorderLine*>(Control::of(child)))
                lines.push_back(inFrame(w, line->hwnd()));
            auto* button = dynamic_cast<TitleButton*>(Control::of(child));
            if (!button) continue;
            button->onClick();
            MSG posted;
            ASSERT_TRUE(PeekMessageW(&posted, w.hwnd(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
            buttons[posted.wParam] = inFrame(w, child);
        }
        const auto designed = [&](layout::TitleButton which) {
            return layout::titleButton(which, size.width);
        };
        EXPECT_EQ(buttons, (std::map<WPARAM, layout::Rect>{
                               {SC_CLOSE, designed(layout::TitleButton::Close)},
                               {SC_MAXIMIZE, designed(layout::TitleButton::Maximize)},
                               {SC_MINIMIZE, designed(layout::TitleButton::Minimize)}}))
            << at;
        const auto byPlace = [](const layout::Rect& a, const layout::Rect& b) {
            return std::tie(a.left, a.top, a.width, a.height) <
                   std::tie(b.left, b.top, b.width, b.height);
        };
        std::sort(lines.begin(), lines.end(), byPlace);
        EXPECT_EQ(lines, (std::vector<layout::Rect>{{0, 0, 1, size.height},
                                                    {0, 0, size.width, 1},
                                                    {0, bottom, size.width, 1},
                                                    {right, 0, 1, size.height}}))
            << at;
    }
}

TEST_F(Win32Window, StartUpSendsTheBrowserToTheProductPageOfTheLanguageOnce) {
    storeLanguage(lang::kEnglish);
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    lang::LangBase = lang::kEnglish;
    ASSERT_EQ(log.navigations, (std::vector<std::string>{lang::LangText(lang::Row::ProductPage)}));
    EXPECT_EQ(log.navigations[0].substr(log.navigations[0].size() - 5), "&L=en");
    // The browser fills its pane.
    const layout::Rect pane =
        layout::frameRegions({layout::kWindow.width, layout::kWindow.height}).productPane;
    EXPECT_EQ(log.bounds.right - log.bounds.left, pane.width);
    EXPECT_EQ(log.bounds.bottom - log.bounds.top, pane.height);
    // A switch of language doesn't reload the pane.
    w.N3Click();
    EXPECT_EQ(log.navigations.size(), 1u);
}

// The texts the controller gives the window at start: the typed masks, the script's lines,
// and the language menu's items, each choosing its own language.
TEST_F(Win32Window, StartTextsFillTheMaskEditTheScriptAndTheLanguageMenu) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    EXPECT_EQ(w.eFileType.text(), L"*.tmp,*.~*");
    std::string script;
    for (std::string_view line : removal::cleanupScriptLines(removal::ScriptPlatform::Windows))
        script += (script.empty() ? "" : "\r\n") + std::string(line);
    EXPECT_EQ(platform::win32::toUtf8(w.MBat.text()), script);
    const struct {
        const wchar_t* caption;
        std::int32_t base;
    } items[] = {{L"中文", lang::kSimplifiedChinese},
                 {L"English", lang::kEnglish},
                 {L"繁體", lang::kTraditionalChinese},
                 {L"日本語", lang::kJapanese}};
    ASSERT_EQ(GetMenuItemCount(w.PopupMenu1.get()), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[32] = {};
        GetMenuStringW(w.PopupMenu1.get(), i, text, 32, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), items[i].caption);
        SendMessageW(w.hwnd(), WM_COMMAND, GetMenuItemID(w.PopupMenu1.get(), i), 0);
        EXPECT_EQ(lang::LangBase, items[i].base) << i;
    }
}

TEST_F(Win32Window, ACompletedDocumentLosesItsScrollBarsOnlyOnceTheBrowserIsIdle) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    ASSERT_NE(log.browser, nullptr);
    log.busy = true; // a frame of a page still loading
    log.browser->DocumentComplete();
    EXPECT_TRUE(log.scrolls.empty());
    log.busy = false;
    log.browser->DocumentComplete();
    EXPECT_EQ(log.scrolls, (std::vector<bool>{false}));
}

TEST_F(Win32Window, ARefusedNavigationEndsTheStartUpThereAndShowsItsMessage) {
    BrowserLog log;
    log.refuse = true;
    TFTamrix w(withBrowser(log));
    EXPECT_EQ(w.statusText(), L"The browser refused the address");
    // The built-in masks' flags come after the navigation: none is set.
    for (std::size_t i = 0; i < w.controller().builtinMaskCount(); ++i)
        EXPECT_FALSE(w.controller().builtinMaskChecked(i)) << i;
}

TEST_F(Win32Window, WithoutABrowserControlThePaneStaysBlankAndTheStartUpGoesOn) {
    TFTamrix::Options options;
    options.makeBrowser = [](HWND) { return std::unique_ptr<WebBrowser>(); };
    options.quitOnClose = false;
    TFTamrix w(options);
    EXPECT_EQ(w.WebBrowser2, nullptr);
    EXPECT_EQ(w.statusText(), L"");
    EXPECT_TRUE(w.controller().builtinMaskChecked(1));
    w.WebBrowser2DocumentComplete(); // nothing to ask: no error either
    EXPECT_EQ(w.statusText(), L"");
}

// The found list during a search: appends reach the list on its count timer.
void showWaitingAppends(HWND list) {
    MSG msg;
    for (int waited = 0; waited < 2000; waited += 10) {
        if (PeekMessageW(&msg, list, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            DispatchMessageW(&msg);
            return;
        }
        Sleep(10);
    }
    FAIL() << "the found list's count timer never fired";
}

TEST_F(Win32Window, AppendsRepaintOnlyTheRowsThatComeIntoView) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    ShowWindow(w.hwnd(), SW_SHOWNOACTIVATE);
    HWND list = w.suiCheckListBox1.hwnd();
    // The list holds its empty entry from the start; two paths follow it.
    w.controller().appendFound("C:\\a.tmp");
    w.controller().appendFound("C:\\b.tmp");
    showWaitingAppends(list);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    UpdateWindow(list);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    const int rowHeight = row.bottom - row.top;

    w.controller().appendFound("C:\\c.tmp");
    showWaitingAppends(list);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(list, &update, FALSE)) << "the new row is not painted";
    EXPECT_EQ(update.top, row.top + 3 * rowHeight) << "rows that were shown are painted again";
}

TEST_F(Win32Window, TheFoundListsOwnScrollBarTakesNoRoomWhenEntriesOverflowIt) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    ShowWindow(w.hwnd(), SW_SHOWNOACTIVATE);
    HWND list = w.suiCheckListBox1.hwnd();
    RECT before;
    GetClientRect(list, &before);
    for (int i = 0; i < 100; ++i) w.controller().appendFound("C:\\" + std::to_string(i) + ".tmp");
    showWaitingAppends(list);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 101);
    RECT after;
    GetClientRect(list, &after);
    // The skinned bar covers that edge: a narrower list would be laid out and painted anew.
    EXPECT_EQ(after.right, before.right);
    EXPECT_TRUE(IsWindowVisible(w.suiScrollBar1.hwnd()));
}

TEST_F(Win32Window, AnErrorEscapingAControlsHandlerShowsInTheStatusLineOnly) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    w.suiButton2.onClick = [] { throw std::runtime_error("Cannot create file \"Del.bat\""); };
    SendMessageW(w.suiButton2.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(w.statusText(), L"Cannot create file \"Del.bat\"");
    EXPECT_TRUE(IsWindow(w.hwnd()));
}

TEST_F(Win32Window, ACloseDuringAHandlerWaitsForTheOutermostHandlerToReturn) {
    BrowserLog log;
    TFTamrix w(withBrowser(log));
    bool stayed = false;
    w.controller().runHandler([&] {
        w.controller().runHandler([&] { SendMessageW(w.hwnd(), WM_CLOSE, 0, 0); });
        stayed = IsWindow(w.hwnd());
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(IsWindow(w.hwnd()));
}

} // namespace
} // namespace pellmora::ui::win32
