#pragma once
#include <QPushButton>

// A push button in the skin's look; with the keyboard focus it shows the system's focus
// mark 2 pixels inside its edge.
class TsuiButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    static constexpr int kFocusInset = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};
