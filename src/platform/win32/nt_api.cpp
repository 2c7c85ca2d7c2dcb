#include "platform/win32/nt_api.h"

namespace pellmora::platform::win32::nt {
namespace {

// GetProcAddress answers with one function type for all; the cast through void (*)()
// says that the type is ours to know.
template <class Function> Function find(HMODULE module, const char* name) {
    const FARPROC found = module ? ::GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

} // namespace

const Api& api() {
    static const Api found = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        Api calls;
        calls.createFile = find<CreateFile>(ntdll, "NtCreateFile");
        calls.queryDirectoryFile = find<QueryDirectoryFile>(ntdll, "NtQueryDirectoryFile");
        calls.queryInformationFile = find<QueryInformationFile>(ntdll, "NtQueryInformationFile");
        calls.statusToError = find<StatusToError>(ntdll, "RtlNtStatusToDosError");
        return calls;
    }();
    return found;
}

int errorOf(Status status) {
    const ULONG error = api().statusToError ? api().statusToError(status) : ERROR_GEN_FAILURE;
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

} // namespace pellmora::platform::win32::nt
