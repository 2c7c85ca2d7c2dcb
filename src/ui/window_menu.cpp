/*
 * Picks the four window-menu texts by language base; 20000 has no case here, so it falls to
 * English.
 */
#include "ui/window_menu.h"

namespace pellmora::ui {

WindowMenuTexts windowMenuTexts(std::int32_t langBase) {
    switch (langBase) {
    case 10000: return {"还原", "最小化", "最大化", "关闭"};
    case 30000: return {"還原", "最小化", "最大化", "關閉"};
    case 40000: return {"元のサイズに戻す", "最小化", "最大化", "閉じる"};
    default: return {"Restore", "Minimize", "Maximize", "Close"};
    }
}

} // namespace pellmora::ui
