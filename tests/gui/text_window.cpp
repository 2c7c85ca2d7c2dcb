// A bare Windows window that draws a line of text with DrawTextW in each face it is given,
// for the checks that run under Wine beside the real window: that CJK text shows as glyphs
// in the faces a window asks for (font links), and that the dispatch-gap probe sees a
// window that pumps its messages late.
//
//   text_window.exe [--face FACE]... [--height PIXELS] [--text TEXT] [--stall MS]
//
// The window is 480 pixels wide at (100, 100), white, one line 30 pixels high for each face
// (Tahoma when none is given), the text black from x = 8, drawn without antialiasing.
// --stall MS keeps the thread busy for MS milliseconds after each round of messages, as a
// long handler would.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kLineHeight = 30;

struct Options {
    std::vector<std::wstring> faces;
    int height = 16;
    std::wstring text = L"搜索目录";
    int stallMs = 0;
};

std::vector<HFONT> g_fonts;
std::wstring g_text;

Options parseOptions() {
    Options options;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i], value = argv[i + 1];
        if (name == L"--face")
            options.faces.push_back(value);
        else if (name == L"--height")
            options.height = _wtoi(value.c_str());
        else if (name == L"--text")
            options.text = value;
        else if (name == L"--stall")
            options.stallMs = _wtoi(value.c_str());
    }
    LocalFree(argv);
    if (options.faces.empty()) options.faces.push_back(L"Tahoma");
    return options;
}

void paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < g_fonts.size(); ++i) {
        SelectObject(dc, g_fonts[i]);
        RECT line{8, static_cast<LONG>(i) * kLineHeight, area.right,
                  static_cast<LONG>(i + 1) * kLineHeight};
        DrawTextW(dc, g_text.c_str(), -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const Options options = parseOptions();
    g_text = options.text;
    for (const std::wstring& face : options.faces)
        g_fonts.push_back(CreateFontW(-options.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      NONANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str()));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"TextWindow";
    RegisterClassW(&windowClass);
    CreateWindowExW(0, L"TextWindow", L"text_window", WS_POPUP | WS_VISIBLE, 100, 100, 480,
                    kLineHeight * static_cast<int>(options.faces.size()), nullptr, nullptr,
                    instance, nullptr);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return 0;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (options.stallMs > 0) {
            const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(options.stallMs);
            while (GetTickCount64() < until) {
            }
        } else {
            WaitMessage();
        }
    }
}
