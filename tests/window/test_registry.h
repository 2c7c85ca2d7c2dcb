#pragma once
// Every window test class registers itself; one main runs them all in one application.
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace pellmora::test {

struct WindowTest {
    const char* name; // the test class's name
    std::function<std::unique_ptr<QObject>()> make;
};
std::vector<WindowTest>& windowTests();
// Run once the application object exists, before the first test.
std::vector<std::function<void()>>& windowTestSetup();

struct RegisterWindowTestSetup {
    explicit RegisterWindowTestSetup(std::function<void()> setup) {
        windowTestSetup().push_back(std::move(setup));
    }
};

template <typename T> struct RegisterWindowTest {
    RegisterWindowTest() {
        windowTests().push_back(
            {T::staticMetaObject.className(), [] { return std::make_unique<T>(); }});
    }
};

} // namespace pellmora::test
