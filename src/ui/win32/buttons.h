#pragma once
// The skinned push button (TsuiButton) and the title bar's window buttons.
#include "ui/win32/control.h"
#include "ui/win32/skin.h"

#include <functional>

namespace pellmora::ui::win32 {

// A push button drawn in the DeepBlue look: gradient face, rounded edge, lighter under
// the mouse, a focus rectangle 2 pixels inside the edge.
class SkinButton : public Control {
public:
    void create(HWND parent, int id, const RECT& bounds);
    std::function<void()> onClick;

    bool onReflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool m_hover = false;
};

// A window button of the title bar: takes no focus; clicks when released over it.
class TitleButton : public Control {
public:
    void create(HWND parent, skin::Glyph glyph);
    void setGlyph(skin::Glyph glyph);
    std::function<void()> onClick;

protected:
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    skin::Glyph m_glyph = skin::Glyph::Close;
    bool m_hover = false;
    bool m_pressed = false;
};

// Starts hover tracking: true when the pointer just came in.
bool trackHover(HWND hwnd, bool& hover);

} // namespace pellmora::ui::win32
