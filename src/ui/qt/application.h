#pragma once
// The application object and the one receiver of every error that escapes a handler.
#include <QApplication>

#include <exception>

class TApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit TApplicationEvents(QObject* parent = nullptr);
    ~TApplicationEvents() override;
    // The receiver of the running window, if any.
    static TApplicationEvents* current();
    void deliver(QObject* sender, const std::exception& error);

signals:
    void OnException(QObject* sender, const QString& message);
};

// What must happen before the application object exists: the program's font aliases
// (before the font database is built) and the browser's start-up settings.
struct EarlySetup {
    EarlySetup();
};

// Routes an exception that escapes any event handler to the error display instead of
// ending the program.
class TApplication : private EarlySetup, public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
