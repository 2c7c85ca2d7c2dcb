#pragma once
// The native calls of ntdll that the Win32 calls have no form of: opening a name relative
// to an open folder, and asking a folder's listing for one name. Declared here from their
// documented signatures (MinGW's headers lack parts of them) and found in ntdll at run
// time, where every Windows and Wine has them.
#include "platform/win32/win_api.h"

namespace pellmora::platform::win32::nt {

using Status = LONG; // NTSTATUS: negative for an error or a warning

struct UnicodeString {
    USHORT length; // in bytes, no terminator
    USHORT maximumLength;
    wchar_t* buffer;
};

struct ObjectAttributes {
    ULONG length;
    HANDLE rootDirectory; // the name is relative to this folder
    UnicodeString* objectName;
    ULONG attributes;
    void* securityDescriptor;
    void* securityQualityOfService;
};

struct IoStatusBlock {
    union {
        Status status;
        void* pointer;
    };
    ULONG_PTR information;
};

using CreateFile = Status(NTAPI*)(HANDLE* file, ACCESS_MASK access, ObjectAttributes* object,
                                  IoStatusBlock* io, LARGE_INTEGER* allocationSize,
                                  ULONG fileAttributes, ULONG shareAccess, ULONG createDisposition,
                                  ULONG createOptions, void* eaBuffer, ULONG eaLength);
using QueryDirectoryFile = Status(NTAPI*)(HANDLE file, HANDLE event, void* apcRoutine,
                                          void* apcContext, IoStatusBlock* io, void* information,
                                          ULONG length, int informationClass,
                                          BOOLEAN returnSingleEntry, UnicodeString* fileName,
                                          BOOLEAN restartScan);
using QueryInformationFile = Status(NTAPI*)(HANDLE file, IoStatusBlock* io, void* information,
                                            ULONG length, int informationClass);
using StatusToError = ULONG(NTAPI*)(Status status);

// The entry points: NtCreateFile, NtQueryDirectoryFile, NtQueryInformationFile and
// RtlNtStatusToDosError.
struct Api {
    CreateFile createFile = nullptr;
    QueryDirectoryFile queryDirectoryFile = nullptr;
    QueryInformationFile queryInformationFile = nullptr;
    StatusToError statusToError = nullptr;
};

// Found once; a member is null where ntdll lacks it.
const Api& api();

// The Win32 error code of a failed call, as GetLastError would give it.
int errorOf(Status status);

inline constexpr ULONG kObjCaseInsensitive = 0x40;
// NtCreateFile's create disposition and options.
inline constexpr ULONG kFileOpen = 1;
inline constexpr ULONG kFileDirectoryFile = 0x1;
inline constexpr ULONG kFileSynchronousIoNonalert = 0x20;
inline constexpr ULONG kFileNonDirectoryFile = 0x40;
inline constexpr ULONG kFileOpenForBackupIntent = 0x4000;
inline constexpr ULONG kFileOpenReparsePoint = 0x200000;
// FileIdBothDirectoryInformation: entries laid out as Win32's FILE_ID_BOTH_DIR_INFO.
inline constexpr int kFileIdBothDirectoryInformation = 37;
// FileInternalInformation: the file's ID as its folder's listing gives it, one LARGE_INTEGER.
inline constexpr int kFileInternalInformation = 6;
// FileNameInformation: the path the handle reaches, below its volume's root, as a ULONG of
// its length in bytes and the UTF-16 text.
inline constexpr int kFileNameInformation = 9;
inline constexpr Status kStatusNoMoreFiles = static_cast<Status>(0x80000006);
inline constexpr Status kStatusNoSuchFile = static_cast<Status>(0xC000000F);

} // namespace pellmora::platform::win32::nt
