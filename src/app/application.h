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

// Loads the program's font aliases before the application builds its font database.
struct FontAliases {
    FontAliases();
};

// Routes an exception that escapes any event handler to the error display instead of
// ending the program.
class TApplication : private FontAliases, public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
