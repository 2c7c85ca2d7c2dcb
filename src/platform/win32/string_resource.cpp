// The string table on Windows: a STRINGTABLE resource of the executable, in the neutral
// language. Each resource block holds 16 ids as counted UTF-16 strings; the block is
// looked up by its language directly, since the thread's UI language can't be relied on
// to pick it (Wine ignores SetThreadUILanguage).
#include "platform/string_resource.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

namespace pellmora::platform {

std::string loadStringResource(std::int64_t id) {
    // Resource ids have 16 bits: larger ones would wrap onto another row.
    if (id < 0 || id > 0xFFFF) return {};
    const auto number = static_cast<unsigned>(id);
    HMODULE module = ::GetModuleHandleA(nullptr);
    HRSRC block = ::FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(number / 16 + 1),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!block) return {};
    const DWORD size = ::SizeofResource(module, block);
    HGLOBAL loaded = ::LoadResource(module, block);
    const auto* data = static_cast<const WCHAR*>(loaded ? ::LockResource(loaded) : nullptr);
    if (!data) return {};
    const WCHAR* const end = data + size / sizeof(WCHAR);
    for (unsigned i = 0; i < number % 16 && data < end; ++i) data += 1 + *data;
    if (data >= end || data + 1 + *data > end) return {};
    return win32::toUtf8(std::wstring_view(data + 1, *data));
}

} // namespace pellmora::platform
