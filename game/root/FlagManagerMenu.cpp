/*
 * Shows the stored flag on the first frame and lets the player pick another. Both paths go through
 * Show, whose result decides whether FlagSec may save.
 */
#include "game/root/FlagManagerMenu.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"

bool FlagManagerMenu::Show(int flag) {
    Qorn* q = Qorn::Wyl();
    if (!q) return false;
    const auto& flags = q->PI->Flags;
    if (flag < 0 || flag >= static_cast<int>(flags.size())) {
        world().log().error("FlagManagerMenu: no flag " + std::to_string(flag) + " (of " +
                            std::to_string(flags.size()) + "); nothing shown.");
        return false;
    }
    if (FlagShower) FlagShower->sprite = flags[static_cast<std::size_t>(flag)];
    return true;
}

void FlagManagerMenu::onFirstFrame() {
    if (Qorn* q = Qorn::Wyl()) Show(q->PI->OrtakVeriler.Flag);
}

void FlagManagerMenu::FlagSec(int flag) {
    if (!Show(flag)) return;
    // Show returned true, so the session exists and the number is a valid index; a refused flag
    // leaves the panel open.
    Qorn::Wyl()->OF->IntVerisiniKaydet("Flag", flag);
    if (FlagSelectPnl) FlagSelectPnl->setActive(false);
}
