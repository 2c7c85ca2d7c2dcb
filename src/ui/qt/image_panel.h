#pragma once
// A plain panel of the skin frame; the window places it and its children.
#include <QWidget>

class TsuiImagePanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
