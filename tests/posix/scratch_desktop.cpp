/*
 * Points HOME and XDG_CONFIG_HOME at a scratch tree holding home/Desktop and config for one test.
 */
#include "core/scratch_desktop.h"

#include "core/test_tree.h"
#include "posix/scoped_env.h"

#include <optional>

namespace pellmora::test {

struct ScratchDesktop::State {
    // Must stay first, because the two ScopedEnv members below call tree.path while they are
    // constructed.
    TempTree tree;
    ScopedEnv home{"HOME", tree.path("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", tree.path("config")};
};

ScratchDesktop::ScratchDesktop() : m_state(std::make_unique<State>()) {
    m_state->tree.make({"home/Desktop/", "config/"});
}

ScratchDesktop::~ScratchDesktop() = default;

} // namespace pellmora::test
