// The registry back end's own behaviour: read access only for reads, the machine-wide
// root, and the registry refusing a value.
#include "lang/settings_store.h"
#include "platform/registry.h"

#include "core/scratch_store.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform {
namespace {

using namespace std::string_literals;

TEST(Registry, AKeyOpenedForReadingCannotBeWrittenThrough) {
    test::ScratchStore store;
    const std::string key = store.base() + "\\IEX";
    store.plant(key, "BeginStr", {kRegSz, "20000\0"s});
    auto reading = RegistryKey::openForRead(key);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->set("BeginStr", {kRegSz, "10000\0"s}));
    EXPECT_EQ(reading->query("BeginStr")->data, "20000\0"s);
}

TEST(Registry, ValuesLiveUnderTheMachineWideRoot) {
    test::ScratchStore store;
    const std::string key = store.base() + "\\IEX";
    lang::WriteRegString("BeginStr", "30000", "\\" + key);
    HKEY handle = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle),
              ERROR_SUCCESS);
    char data[16] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(::RegQueryValueExA(handle, "BeginStr", nullptr, &type, reinterpret_cast<BYTE*>(data),
                                 &size),
              ERROR_SUCCESS);
    ::RegCloseKey(handle);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(data, size), "30000\0"s);
}

TEST(Registry, AValueTheRegistryRefusesIsAFailedSet) {
    test::ScratchStore store;
    const std::string name(20000, 'n'); // past the longest value name the registry takes
    try {
        lang::WriteRegString(name, "1", "\\" + store.base());
        ADD_FAILURE() << "no error";
    } catch (const lang::RegistryError& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to set data for '" + name + "'");
    }
}

} // namespace
} // namespace pellmora::platform
