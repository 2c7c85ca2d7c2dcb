#pragma once
#include <QTabWidget>
#include <QWidget>

class TsuiTabSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Shows one page at a time and enables only the page it shows.
class TsuiPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TsuiPageControl(QWidget* parent = nullptr);

private:
    void enableShownPage();
};
