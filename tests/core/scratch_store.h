#pragma once
// A settings store of the test's own, so that tests of the store's semantics run on
// every platform without touching the machine's settings. Linux: a hive file in a fresh
// temporary folder that PELLMORA_HIVE names. Windows: a fresh key under
// HKEY_LOCAL_MACHINE\SOFTWARE\PellmoraTest, removed with everything in it afterwards.
#include "platform/registry.h"

#include <string>

namespace pellmora::test {

class ScratchStore {
public:
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // The key the test works under, from the root, without a leading separator.
    const std::string& base() const { return m_base; }

    // Stores a value directly, past the code under test; creates the key when missing.
    void plant(const std::string& key, const std::string& name, const platform::RegValue& value);
    // Whether the key exists, asked past the code under test.
    bool hasKey(const std::string& key) const;

private:
    std::string m_base;
    std::string m_place; // Linux: the temporary folder; Windows: unused
    std::string m_saved; // Linux: PELLMORA_HIVE as it was
    bool m_hadSaved = false;
};

} // namespace pellmora::test
