#pragma once
#include <QPushButton>

class TsuiButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};
