/*
 * Runs every registered window test class in one QtTest process, or only the class named after
 * --class, and exits 0 only if no test failed. The registries are function-local statics, so
 * registration objects in other files can add to them during static initialisation whatever the
 * file order. Before any test runs, the program defaults to the offscreen platform, installs a
 * script launcher that aborts, and runs each setup hook once the application exists.
 */
#include "test_registry.h"

#include "removal/cleanup_script.h"
#include "ui/qt/application.h"

#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pellmora::test {
std::vector<WindowTest>& windowTests() {
    static std::vector<WindowTest> tests;
    return tests;
}
std::vector<std::function<void()>>& windowTestSetup() {
    static std::vector<std::function<void()>> setup;
    return setup;
}
} // namespace pellmora::test

// window_tests [--list-classes | --class NAME] [QtTest options]
int main(int argc, char** argv) {
    const auto& tests = pellmora::test::windowTests();
    const char* only = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const auto& test : tests) std::printf("%s\n", test.name);
        return 0;
    }
    // An unknown name exits with 2, before the application is created.
    if (argc > 2 && std::strcmp(argv[1], "--class") == 0) {
        only = argv[2];
        const bool known = std::any_of(tests.begin(), tests.end(), [&](const auto& test) {
            return std::strcmp(test.name, only) == 0;
        });
        if (!known) {
            std::fprintf(stderr, "window_tests: no test class %s\n", only);
            return 2;
        }
        // Drops "--class NAME" but keeps the program name first, so the remaining QtTest options
        // reach every qExec unchanged.
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The tests' own local pages load even where the browser's sandbox can't run.
    ::setenv("PELLMORA_TEST_UNSANDBOXED_LOCAL_PAGES", "1", 0);
    TApplication app(argc, argv);
    // No test ever runs the real cleanup script.
    pellmora::removal::scriptLauncher() = [](const pellmora::platform::ScriptFile& script) {
        std::fprintf(stderr, "test tried to start the cleanup script %s\n", script.path().c_str());
        std::abort();
        return false;
    };
    for (const auto& setup : pellmora::test::windowTestSetup()) setup();
    int failures = 0;
    for (const auto& test : tests) {
        if (only && std::strcmp(test.name, only) != 0) continue;
        auto object = test.make();
        // qExec returns the number of failed test functions; any failure makes the exit code 1.
        failures += QTest::qExec(object.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
