#pragma once
// The skinned vertical scroll bar (TsuiScrollBar): arrows at both ends, a light track and
// a blue thumb. The list it belongs to sets its range and position and scrolls when told.
#include "ui/win32/control.h"

#include <functional>

namespace pellmora::ui::win32 {

class ScrollBar : public Control {
public:
    void create(HWND parent);
    // Positions run from 0 to maximum; page is how many fit at once.
    void setRange(int maximum, int page, int position);
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    // An arrow moves by 1, a press on the track by 2 (the skin's page size).
    static constexpr int kLineStep = 1;
    static constexpr int kTrackStep = 2;
    // The position the user asks for.
    std::function<void(int position)> onScroll;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    enum class Part { None, Up, Down, TrackAbove, TrackBelow, Thumb };
    RECT partRect(Part part) const;
    Part partAt(POINT p) const;
    void step(Part part);
    void paint(HDC dc);

    int m_maximum = 0;
    int m_page = 1;
    int m_position = 0;
    Part m_pressed = Part::None;
    int m_grabOffset = 0; // from the thumb's top to the pointer while dragging
};

} // namespace pellmora::ui::win32
