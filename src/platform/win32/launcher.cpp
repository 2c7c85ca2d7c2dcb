#include "platform/launcher.h"

#include "platform/win32/script_file_native.h"
#include "platform/win32/wide.h"

#include <vector>

namespace pellmora::platform {

namespace {

// The handles the new process inherits, and no other: inheritable only while it starts.
class InheritedHandles {
public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        for (HANDLE handle : m_handles)
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        if (::InitializeProcThreadAttributeList(list, 1, 0, &size) &&
            ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                        m_handles.data(), m_handles.size() * sizeof(HANDLE),
                                        nullptr, nullptr))
            m_list = list;
    }
    ~InheritedHandles() {
        if (m_list) ::DeleteProcThreadAttributeList(m_list);
        for (HANDLE handle : m_handles) ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return m_list; }

private:
    std::vector<HANDLE> m_handles;
    std::vector<char> m_buffer;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

} // namespace

// The path goes in double quotes: bare, a blank in it would let the system start
// "C:\Program.exe" or the like in its place. A name can't hold a quote, so none needs
// escaping. The batch file runs under the command interpreter, its window hidden.
// CreateProcessW is what WinExec does (a command line, SW_HIDE through the start-up
// information), minus the ANSI code page, which can't hold every folder name. The new
// process inherits the script's folder and file handles, so neither can be renamed,
// removed or written to until it ends: the interpreter reads the file by its path line
// by line, and that path names the file written as long as it runs.
Status startScript(const ScriptFile& script) {
    const std::string& path = script.path();
    if (path.empty() || path.find('"') != std::string::npos) return SystemError{ERROR_INVALID_NAME};
    auto command = win32::toUtf16("\"" + path + "\"");
    if (!command) return SystemError{ERROR_INVALID_NAME};
    const InheritedHandles inherited({script.native().folder.get(), script.native().file.get()});
    if (!inherited.list()) return lastSystemError();
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.lpAttributeList = inherited.list();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command->data(), nullptr, nullptr, TRUE,
                          EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                          &process))
        return lastSystemError();
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

} // namespace pellmora::platform
