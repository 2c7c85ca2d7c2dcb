#include "core/scratch_store.h"

#include <random>
#include <stdexcept>
#include <windows.h>

namespace pellmora::test {
namespace {

constexpr const char* kTestRoot = "SOFTWARE\\PellmoraTest";

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    for (int i = 0; i < 12; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
    return name;
}

} // namespace

ScratchStore::ScratchStore() : m_base(std::string(kTestRoot) + "\\" + randomName()) {}

ScratchStore::~ScratchStore() {
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, m_base.c_str());
    // The shared parent goes once no other test's key is left in it.
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTestRoot);
}

void ScratchStore::plant(const std::string& key, const std::string& name,
                         const platform::RegValue& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &handle, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create test key " + key);
    const LONG result = ::RegSetValueExA(handle, name.c_str(), 0, value.type,
                                         reinterpret_cast<const BYTE*>(value.data.data()),
                                         static_cast<DWORD>(value.data.size()));
    ::RegCloseKey(handle);
    if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set test value " + name);
}

bool ScratchStore::hasKey(const std::string& key) const {
    HKEY handle = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(handle);
    return true;
}

} // namespace pellmora::test
