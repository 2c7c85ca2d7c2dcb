#pragma once
// Each window test runs with its own settings hive and HOME under a scratch folder.
#include "core/test_tree.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace pellmora::test {

class WindowSandbox {
public:
    WindowSandbox() {
        m_home.make({"home/"});
        ::setenv("HOME", m_home.path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.path("home/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_home.path("home/.config").c_str(), 1);
        ::setenv("PELLMORA_HIVE", m_home.path("hive.reg").c_str(), 1);
        m_home.make({"runtime/"});
        ::setenv("XDG_RUNTIME_DIR", m_home.path("runtime").c_str(), 1);
    }
    const TempTree& tree() const { return m_home; }

private:
    TempTree m_home;
};

} // namespace pellmora::test
