#pragma once
// A desktop of the test's own, for code that puts the desktop shortcut there. Linux: HOME
// and XDG_CONFIG_HOME point into a fresh temporary folder for the fixture's life.
// Windows: the tests run in scripts/test-win32's throw-away Wine prefix, whose desktop
// is scratch already; nothing changes.
#include <memory>

namespace pellmora::test {

class ScratchDesktop {
public:
    ScratchDesktop();
    ~ScratchDesktop();
    ScratchDesktop(const ScratchDesktop&) = delete;
    ScratchDesktop& operator=(const ScratchDesktop&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace pellmora::test
