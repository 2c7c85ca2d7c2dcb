#include "platform/script_file.h"

#include "platform/win32/script_file_native.h"
#include "platform/win32/wide.h"

#include <cstring>
#include <vector>
#include <winternl.h>

namespace pellmora::platform {

namespace {

using NtCreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                          PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                          ULONG, PVOID, ULONG);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);

template <class Call> Call ntdllCall(const char* name) {
    const FARPROC proc = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name);
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(proc));
}

// Opens `name` in the folder behind its handle, never following a reparse point at that
// name: the system's own call, since the Win32 ones take whole paths only.
Result<UniqueHandle> openIn(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                            ULONG share, ULONG disposition) {
    static const auto create = ntdllCall<NtCreateFileCall>("NtCreateFile");
    static const auto toError = ntdllCall<StatusToErrorCall>("RtlNtStatusToDosError");
    if (!create || !toError) return SystemError{ERROR_PROC_NOT_FOUND};
    UNICODE_STRING objectName{};
    objectName.Buffer = const_cast<wchar_t*>(name.c_str());
    objectName.Length = objectName.MaximumLength =
        static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = folder;
    attributes.ObjectName = &objectName;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    const NTSTATUS status =
        create(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
               share, disposition,
               FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT,
               nullptr, 0);
    if (status < 0) return SystemError{static_cast<int>(toError(status))};
    return UniqueHandle(handle);
}

// The attributes of the folder's own entry, by its path; none where it can't be had.
DWORD attributesOf(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
           folder[folder.size() - 2] != ':')
        folder.pop_back();
    const auto wide = win32::toUtf16(folder);
    const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

// The system's own path of an open folder, \??\C:\... as a rename takes it.
std::optional<std::wstring> finalPathOf(HANDLE folder) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0) return std::nullopt;
        if (size < path.size()) {
            path.resize(size);
            break;
        }
        path.resize(size);
    }
    if (path.starts_with(L"\\\\?\\")) path.replace(0, 4, L"\\??\\");
    while (path.ends_with(L'\\')) path.pop_back();
    return path;
}

std::optional<BY_HANDLE_FILE_INFORMATION> infoOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return info;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// The whole file from its start, up to one byte more than expected.
std::optional<std::string> readBack(HANDLE file, std::size_t expected) {
    std::string bytes(expected + 1, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &got,
                        nullptr))
            return std::nullopt;
        if (got == 0) break;
        have += got;
    }
    bytes.resize(have);
    return bytes;
}

} // namespace

ScriptFile::Native::~Native() {
    if (!file.valid() || placed) return;
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof dispose);
}

ScriptFile::ScriptFile(std::string path, std::unique_ptr<Native> native)
    : m_path(std::move(path)), m_native(std::move(native)) {}
ScriptFile::ScriptFile(ScriptFile&&) noexcept = default;
ScriptFile& ScriptFile::operator=(ScriptFile&&) noexcept = default;
ScriptFile::~ScriptFile() = default;

Result<ScriptFile> ScriptFile::create(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    if (folder.back() == ':') folder += '.'; // the drive's current folder
    const auto wideFolder = win32::toUtf16(folder);
    const auto wideName = win32::toUtf16(cut == std::string::npos ? path : path.substr(cut + 1));
    if (!wideFolder || !wideName || wideName->empty()) return SystemError{ERROR_INVALID_NAME};
    auto native = std::make_unique<Native>();
    native->name = *wideName;
    // The folder itself, not what a reparse point there leads to; refused if it is one.
    native->folder = UniqueHandle(::CreateFileW(
        wideFolder->c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!native->folder.valid()) return lastSystemError();
    const auto info = infoOf(native->folder.get());
    if (!info) return lastSystemError();
    if (!(info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return SystemError{ERROR_DIRECTORY};
    // Wine shows a link as a reparse point to a query by path only, not on the handle.
    if ((info->dwFileAttributes | attributesOf(folder)) & FILE_ATTRIBUTE_REPARSE_POINT)
        return SystemError{ERROR_CANT_ACCESS_FILE};
    for (int attempt = 0; attempt < 100 && !native->file.valid(); ++attempt) {
        native->scratch = *win32::toUtf16(scratchNameFor(win32::toUtf8(native->name)));
        auto file = openIn(native->folder.get(), native->scratch,
                           GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, FILE_CREATE);
        if (file) {
            native->file = std::move(*file);
        } else if (file.error().code != ERROR_FILE_EXISTS &&
                   file.error().code != ERROR_ALREADY_EXISTS) {
            return file.error();
        }
    }
    if (!native->file.valid()) return SystemError{ERROR_FILE_EXISTS};
    return ScriptFile(path, std::move(native));
}

Status ScriptFile::sync() {
    if (!::FlushFileBuffers(m_native->file.get())) return lastSystemError();
    return {};
}

Status ScriptFile::write(std::string_view bytes) {
    m_native->written.append(bytes);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(m_native->file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                         &written, nullptr))
            return lastSystemError();
        if (written == 0) return SystemError{ERROR_WRITE_FAULT};
        bytes.remove_prefix(written);
    }
    return {};
}

Status ScriptFile::place() {
    Native& n = *m_native;
    // Renamed by its handle to the full path of the folder it was made in, as that folder's
    // handle names it (Wine refuses a folder handle in a rename and takes a bare name as
    // one in the current folder): a reparse point at the name is replaced, never followed.
    const auto folder = finalPathOf(n.folder.get());
    if (!folder) return lastSystemError();
    const std::wstring target = *folder + L"\\" + n.name;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
    if (!::SetFileInformationByHandle(n.file.get(), FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())))
        return lastSystemError();
    n.placed = true;
    // The writing handle would keep the start from reading the file: it gives way to one
    // that reads only and shares reading only, so from then on nobody can write, rename or
    // remove the file. What that one opens must be the very file, as it was written.
    const auto written = infoOf(n.file.get());
    if (!written) return lastSystemError();
    n.file.reset();
    auto reading = openIn(n.folder.get(), n.name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN);
    if (!reading) return reading.error();
    const auto opened = infoOf(reading->get());
    if (!opened) return lastSystemError();
    if (!sameFile(*written, *opened) || readBack(reading->get(), n.written.size()) != n.written)
        return SystemError{ERROR_FILE_INVALID};
    n.file = std::move(*reading);
    return {};
}

} // namespace pellmora::platform
