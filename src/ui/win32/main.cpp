// Pellmora.exe: COM for the window's thread as a single-threaded apartment, the
// application's title, the main window, and its message loop until the window closes.
#include "ui/win32/tamrix_window.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        pellmora::ui::win32::TFTamrix FTamrix;
        FTamrix.show(showCommand);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (IsWindow(FTamrix.hwnd()) && IsDialogMessageW(FTamrix.hwnd(), &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        status = static_cast<int>(msg.wParam);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
