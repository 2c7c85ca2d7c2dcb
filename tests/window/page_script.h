#pragma once
// Runs a script in the product page and waits for its value (an invalid QVariant when
// none comes within 5 s).
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace pellmora::test {

inline QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000)) return {};
    return result;
}

} // namespace pellmora::test
