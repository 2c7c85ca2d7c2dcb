#include "test_registry.h"

#include "app/application.h"
#include "removal/cleanup_script.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace pellmora::test {
std::vector<TestFactory>& windowTests() {
    static std::vector<TestFactory> tests;
    return tests;
}
std::vector<std::function<void()>>& windowTestSetup() {
    static std::vector<std::function<void()>> setup;
    return setup;
}
} // namespace pellmora::test

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The tests' own local pages load even where the browser's sandbox can't run.
    ::setenv("PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES", "1", 0);
    TApplication app(argc, argv);
    // No test ever runs the real cleanup script.
    pellmora::removal::scriptLauncher() = [](const std::string& path) {
        std::fprintf(stderr, "test tried to start the cleanup script %s\n", path.c_str());
        std::abort();
        return false;
    };
    for (const auto& setup : pellmora::test::windowTestSetup()) setup();
    int failures = 0;
    for (const auto& make : pellmora::test::windowTests()) {
        auto test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
