#include "platform/volumes.h"

#include "platform/text.h"
#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <optional>
#include <vector>
#include <winnetwk.h>

namespace pellmora::platform {
namespace {

std::optional<VolumeKind> kindOf(UINT driveType) {
    switch (driveType) {
    case DRIVE_REMOVABLE: return VolumeKind::Removable;
    case DRIVE_FIXED: return VolumeKind::Fixed;
    case DRIVE_REMOTE: return VolumeKind::Network;
    case DRIVE_CDROM: return VolumeKind::Optical;
    case DRIVE_RAMDISK: return VolumeKind::RamDisk;
    default: // unknown kind, or no root folder
        return std::nullopt;
    }
}

// Roots and devices are drive letters, so they convert as they are.
std::string volumeLabel(const std::string& root) {
    wchar_t label[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(win32::toUtf16(root).value_or(L"").c_str(), label, MAX_PATH + 1,
                                 nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return win32::toUtf8(label);
}

// What a network drive "x:" is connected to, such as \\server\share.
std::string remoteName(const std::string& device) {
    const std::wstring wideDevice = win32::toUtf16(device).value_or(L"");
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD result = ::WNetGetConnectionW(wideDevice.c_str(), buffer.data(), &size);
        if (result == NO_ERROR) return win32::toUtf8(buffer.data());
        if (result != ERROR_MORE_DATA || size <= buffer.size()) return {};
        buffer.resize(size);
    }
}

} // namespace

std::vector<Volume> listVolumes() {
    std::vector<Volume> volumes;
    const DWORD drives = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        const std::string device{static_cast<char>('a' + i), ':'};
        Volume volume;
        volume.root = device + "\\";
        const auto kind =
            kindOf(::GetDriveTypeW(win32::toUtf16(volume.root).value_or(L"").c_str()));
        if (!kind) continue;
        volume.kind = *kind;
        // A removable drive shows its letter alone; asking for its label would spin up
        // a floppy or wait for a card reader.
        if (volume.kind == VolumeKind::Network)
            volume.remote = remoteName(device);
        else if (volume.kind != VolumeKind::Removable)
            volume.label = volumeLabel(volume.root);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::string volumeRootOf(const std::string& path) {
    const auto absolute = win32::toUtf16(path.empty() ? std::string(".") : path);
    if (!absolute) return {};
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(absolute->c_str(), MAX_PATH * 4, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 4) return {};
    wchar_t root[MAX_PATH * 4];
    if (!::GetVolumePathNameW(full, root, MAX_PATH * 4)) return {};
    std::string result = win32::toUtf8(root);
    // Drive roots are named as listVolumes names them: "c:\".
    if (result.size() >= 2 && result[1] == ':') result[0] = asciiLower(result[0]);
    return result;
}

} // namespace pellmora::platform
