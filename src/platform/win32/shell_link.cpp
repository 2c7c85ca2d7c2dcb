#include "platform/win32/shell_link.h"

#include "platform/win32/wide.h"

#include <cstdio>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <stdexcept>

namespace pellmora::platform::win32 {
namespace {

// Holds one interface pointer and releases it.
template <typename Interface> class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_pointer) m_pointer->Release();
    }
    Interface* operator->() const { return m_pointer; }
    void** out() { return reinterpret_cast<void**>(&m_pointer); }

private:
    Interface* m_pointer = nullptr;
};

// COM for this thread as a single-threaded apartment, unless the program already set it
// up in another way, which serves as well.
class ComApartment {
public:
    ComApartment() : m_joined(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (m_joined) ::CoUninitialize();
    }

private:
    bool m_joined;
};

// The folder part of a path, up to and including its last separator.
std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Text for the link object's wide calls; what isn't UTF-8 is left out, as a step the
// object refused would be.
std::wstring wide(const std::string& text) { return win32::toUtf16(text).value_or(std::wstring()); }

} // namespace

std::string oleErrorMessage(HRESULT code) {
    const std::string text = systemText(static_cast<unsigned long>(code));
    if (!text.empty()) return text;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "OLE error %.8lX", static_cast<unsigned long>(code));
    return fallback;
}

void saveShellLink(const CLSID& linkClass, DWORD classContext, const ShellLinkRequest& request,
                   const std::function<std::optional<std::string>()>& desktop) {
    const ComApartment apartment;
    ComRef<IUnknown> object;
    const HRESULT created =
        ::CoCreateInstance(linkClass, nullptr, classContext, IID_IUnknown, object.out());
    if (FAILED(created)) throw std::runtime_error(oleErrorMessage(created));
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    if (FAILED(object->QueryInterface(IID_IShellLinkW, link.out())) ||
        FAILED(object->QueryInterface(IID_IPersistFile, file.out())))
        throw std::runtime_error("Interface not supported");

    // The single steps' results are not asked: whatever the object refuses is missing
    // from the shortcut, and start-up goes on.
    const std::wstring target = wide(request.target);
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(wide(folderOf(request.target)).c_str());
    link->SetDescription(wide(request.description).c_str());
    link->SetIconLocation(target.c_str(), 0);
    const std::optional<std::string> folder = desktop();
    if (!folder) return; // no desktop: nothing to save into
    const auto path = toUtf16(*folder + request.name + ".lnk");
    if (path) file->Save(path->c_str(), FALSE);
}

} // namespace pellmora::platform::win32
