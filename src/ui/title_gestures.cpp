/*
 * Turns title-bar pointer input into window actions and keeps the press state between calls. press
 * records a caption press and the grab offset. move starts a drag only past the threshold,
 * windowCornerFor keeps the grabbed point under the pointer, and release or doubleClick ends the
 * press.
 */
#include "ui/title_gestures.h"

#include <cstdlib>

namespace pellmora::ui {

TitlePart titlePartAt(Point at, const layout::Rect& icon) {
    // The icon rectangle is widened by 2 pixels on each side; the left and top edges are inclusive
    // and the right and bottom edges exclusive.
    const bool onIcon = at.x >= icon.left - 2 && at.x < icon.right() + 2 && at.y >= icon.top - 2 &&
                        at.y < icon.bottom() + 2;
    return onIcon ? TitlePart::Icon : TitlePart::Caption;
}

TitleAction TitleGestures::press(TitlePart part, Point at, Point windowCorner) {
    m_pressed = part == TitlePart::Caption;
    if (!m_pressed) return TitleAction::WaitForSecondClick;
    m_dragging = false;
    m_press = at;
    // A press at (300, 20) with the corner at (100, 5) gives a grab of (200, 15), so
    // windowCornerFor((350, 40)) then returns (150, 25).
    m_grab = {at.x - windowCorner.x, at.y - windowCorner.y};
    return TitleAction::None;
}

TitleDrag TitleGestures::move(Point at, layout::Size threshold, bool maximized) {
    if (!m_pressed) return TitleDrag::None;
    if (m_dragging) return TitleDrag::Follow;
    if (std::abs(at.x - m_press.x) < threshold.width &&
        std::abs(at.y - m_press.y) < threshold.height)
        return TitleDrag::None;
    // A maximised window stays where it is.
    if (maximized) return TitleDrag::None;
    m_dragging = true;
    return TitleDrag::Start;
}

Point TitleGestures::windowCornerFor(Point at) const { return {at.x - m_grab.x, at.y - m_grab.y}; }

bool TitleGestures::release() {
    const bool was = m_pressed;
    m_pressed = false;
    m_dragging = false;
    return was;
}

TitleAction TitleGestures::doubleClick(TitlePart part, bool maximized) {
    m_pressed = false;
    if (part == TitlePart::Icon) return TitleAction::Close;
    return maximized ? TitleAction::Restore : TitleAction::Maximize;
}

} // namespace pellmora::ui
