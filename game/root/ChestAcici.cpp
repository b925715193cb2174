/*
 * Takes a chest from selection to collected cards, with acilacakChestNo carrying the chosen kind
 * between the steps. kutuyuGetir checks the kind and plays the entrance, gecikmeliKutuAc starts
 * the delay, and kutuyuAc checks again, takes the chest and the fee, and draws. Each draw goes
 * through Give, which changes the record first and then animates a copied card picture.
 * oduluAlVeKapat sends the cards away and resets the card counter for the next opening;
 * kutuyulariGotur puts the chests back without touching the cards.
 */
#include "game/root/ChestAcici.h"

#include "engine/core/World.h"
#include "engine/tween/Tweening.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_MainMenuManager.h"

namespace {
// Both ends are included: the + 1 makes `to` itself reachable, so Roll(w, 1, 100) can give 100 and
// the percentages below add up.
int Roll(vl::World& w, int from, int to) {
    return w.random().range(from, to + 1);
}
} // namespace

void ChestAcici::onCreated() {
    // Registers the name that gecikmeliKutuAc passes to invoke; the two strings must stay the
    // same.
    handle("kutuyuAc", [this] { kutuyuAc(); });
}

Drav_MainMenuManager* ChestAcici::Hub() {
    return drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
}

// A true result also tells the caller that the session exists and that kind is a valid index into
// both Fees and the chest counts; kutuyuGetir and kutuyuAc index with it unchecked after that.
bool ChestAcici::CanOpen(int kind) {
    Qorn* q = Qorn::Wyl();
    if (!q || kind < 0 || kind >= static_cast<int>(Fees.size())) {
        world().log().error("ChestAcici: no chest kind " + std::to_string(kind) + ".");
        return false;
    }
    const auto& d = q->PI->OrtakVeriler;
    const Fee fee = Fees[static_cast<std::size_t>(kind)];
    if (d.Currency < fee.coins || d.CurrencyGem < fee.gems) {
        if (Drav_MainMenuManager* hub = Hub())
            hub->EksikVarEarnPaneleGit(d.Currency < fee.coins ? 0 : 1, -1, -1, -1);
        return false;
    }
    if (static_cast<std::size_t>(kind) >= d.cv.size() ||
        d.cv[static_cast<std::size_t>(kind)].chestSayisi <= 0) {
        world().log().message("Sandık yok. Sandık açılamaz.");
        return false;
    }
    return true;
}

void ChestAcici::FadeCanvases(float alpha) {
    for (auto& g : KapatilacakCanvaslar)
        if (g) vl::tween::fade(*g, alpha, 0.5f);
}

// Nothing is charged here. The camera point moves first, then the chest drops in, then the tap
// panel fades in; a missing camera point or chest skips its own stage and the rest still follows.
void ChestAcici::kutuyuGetir(int kind) {
    acilacakChestNo = kind;
    if (!CanOpen(kind)) return;
    FadeCanvases(0);
    auto showChest = [this, kind] {
        auto& chest = chestAnimations[static_cast<std::size_t>(kind)];
        if (!chest) {
            if (tiklaKutuAcPanel) vl::tween::fade(*tiklaKutuAcPanel, 1, 0.3f);
            return;
        }
        chest->setActive(true);
        vl::tween::localMoveAxis(chest->transform(), vl::tween::Axis::Y, -7.95f, 1)
            ->withEase(vl::Ease::OutBounce)
            .whenDone([this] {
                if (tiklaKutuAcPanel) vl::tween::fade(*tiklaKutuAcPanel, 1, 0.3f);
            });
    };
    if (camTargetPoint)
        vl::tween::localMoveTo(camTargetPoint->transform(), {-4.66f, 0, 6.47f}, 1)->whenDone(showChest);
    else
        showChest();
}

void ChestAcici::gecikmeliKutuAc() {
    // Drops a pending opening first, so a second tap restarts the delay instead of opening two
    // chests.
    cancelInvoke("kutuyuAc");
    invoke("kutuyuAc", OpenDelay);
    world().log().message("Chest clip: open" + std::to_string(acilacakChestNo));
    if (tiklaKutuAcPanel) vl::tween::fade(*tiklaKutuAcPanel, 0, 0.3f);
}

void ChestAcici::kutuyuAc() {
    const int kind = acilacakChestNo;
    // The tap came a while after the check: the balance and the count are tested again.
    if (!CanOpen(kind)) return;
    Qorn_Backend& g = *Qorn::Wyl()->OF;
    auto& d = Qorn::Wyl()->PI->OrtakVeriler;
    const int chestsBefore = d.cv[static_cast<std::size_t>(kind)].chestSayisi;
    g.ChestVerisiniDegistir(kind, -1);
    // The fee is taken only once the count has really gone down by one, for example from 3 to 2;
    // otherwise the method stops with the balance untouched.
    if (d.cv[static_cast<std::size_t>(kind)].chestSayisi != chestsBefore - 1) {
        world().log().error("ChestAcici: the chest could not be taken; nothing charged.");
        return;
    }
    const Fee fee = Fees[static_cast<std::size_t>(kind)];
    g.GoldDegis(-fee.coins);
    if (fee.gems > 0) g.GemDegis(-fee.gems);
    drawnCards.clear();
    if (kind == 2)
        BuyukChestAc();
    else if (kind == 1)
        OrtaChestAc();
    else
        KucukChestAc();
    if (chestPanel) {
        // Switching the panel off and on runs the enable hooks of the active components below it,
        // which lets them read the new counts. The last call restores the state the panel had
        // before.
        const bool was = chestPanel->activeSelf();
        chestPanel->setActive(false);
        chestPanel->setActive(true);
        chestPanel->setActive(was);
    }
}

// The record is changed before the animation, so a card with no picture is still given. The
// counter spreads the cards 400 apart: the first lands at x = -400, the second at 0 and the third
// at 400.
void ChestAcici::Give(int index, bool legend) {
    Qorn::Wyl()->OF->KartVerisiniDegistir(index, 1);
    drawnCards.push_back(index);
    ++kacinciKartSayisi;
    const float x = 400.0f * static_cast<float>(kacinciKartSayisi) - 800.0f;
    legend ? LegendCardJump(index, x) : CardJump(index, x);
}

// Each card has a 75% chance of being index 0 to 2 and a 25% chance of being 3 to 5. A roll of 76
// with an inner roll of 2 gives 5 - 2 = 3.
void ChestAcici::KucukChestAc() {
    vl::World& w = world();
    for (int n = 0; n < 3; ++n) {
        const int r = Roll(w, 1, 100);
        w.log().message("Random No " + std::to_string(r));
        Give(r <= 75 ? Roll(w, 0, 2) : 5 - Roll(w, 0, 2), false);
    }
}

// Chances per card: 50% for indices 0 to 2, 25% for 3 to 5, 15% for 6 to 10 and 10% for 11 to 13.
// Indices from 6 up use the legend animation.
void ChestAcici::OrtaChestAc() {
    vl::World& w = world();
    for (int n = 0; n < 3; ++n) {
        const int r = Roll(w, 1, 100);
        w.log().message("Random No " + std::to_string(r));
        if (r <= 50)
            Give(Roll(w, 0, 2), false);
        else if (r <= 75)
            Give(5 - Roll(w, 0, 2), false);
        else if (r <= 90)
            Give(10 - Roll(w, 0, 4), true);
        else
            Give(13 - Roll(w, 0, 2), true);
    }
}

// Guarantees at least one card from 11 to 13: if the first two rolls gave none, the third ignores
// its own roll. Rolls of 40, 70 and 10 give a card from 3 to 5, one from 6 to 10, and then one
// from 11 to 13. Without the guarantee the chances are 50%, 30% and 20%.
void ChestAcici::BuyukChestAc() {
    vl::World& w = world();
    bool top = false;
    for (int n = 0; n < 3; ++n) {
        const int r = Roll(w, 1, 100);
        if (n == 2 && !top) {
            Give(13 - Roll(w, 0, 2), true);
        } else if (r <= 50) {
            Give(5 - Roll(w, 0, 2), false);
        } else if (r <= 80) {
            Give(10 - Roll(w, 0, 4), true);
        } else {
            Give(13 - Roll(w, 0, 2), true);
            top = true;
        }
    }
}

void ChestAcici::CardJump(int cardIndex, float targetX) {
    Jump(cardIndex, targetX, 1.0f, 150);
}
void ChestAcici::LegendCardJump(int cardIndex, float targetX) {
    Jump(cardIndex, targetX, 1.3f, 225);
}

// Works on a copy placed under the canvas, so the picture in cardUI stays as a template. The card
// grows for 1 s while it moves in two legs of 0.5 s: up by `rise`, then on to the target.
void ChestAcici::Jump(int cardIndex, float targetX, float scale, float rise) {
    if (!canvasTransform || cardIndex < 0 || cardIndex >= static_cast<int>(cardUI.size()) ||
        !cardUI[static_cast<std::size_t>(cardIndex)])
        return;
    vl::Entity& card =
        world().copy(*cardUI[static_cast<std::size_t>(cardIndex)], canvasTransform.get(), false);
    card.setActive(true);
    auto* rect = card.get<vl::ui::Rect>();
    if (!rect) return;
    rect->setAnchoredPosition(startPoint);
    card.transform().setLocalScale({0, 0, 0});
    vl::tween::scaleTo(card.transform(), scale, 1)->withEase(vl::Ease::OutBack);
    // Held as a reference because the card may be destroyed before the first leg ends; the second
    // leg is then dropped.
    auto target = vl::refTo(rect);
    const vl::Vec2 goal{targetX, targetPoint.y};
    vl::tween::anchorAxis(*rect, vl::tween::Axis::Y, startPoint.y + rise, 0.5f)
        ->withEase(vl::Ease::OutQuad)
        .whenDone([this, target, goal] {
            if (!target) return;
            vl::tween::anchorTo(*target, goal, 0.5f)->withEase(vl::Ease::InQuad).whenDone([this] {
                if (collectBtn) vl::tween::fade(*collectBtn, 1, 0.3f);
            });
        });
}

void ChestAcici::oduluAlVeKapat() {
    FadeCanvases(1);
    const int kind = acilacakChestNo;
    world().log().message("Chest clip: close" + std::to_string(kind));
    if (camTargetPoint) vl::tween::localMoveTo(camTargetPoint->transform(), {0, -0.35f, 0}, 1);
    if (kind >= 0 && kind < 3)
        if (auto& chest = chestAnimations[static_cast<std::size_t>(kind)]) {
            auto c = chest;
            vl::tween::localMoveAxis(chest->transform(), vl::tween::Axis::Y, 0, 0.9f)->whenDone([c] {
                if (c) c->setActive(false);
            });
        }
    // Without this reset the next opening's first card would land at x = 800 after three cards,
    // instead of -400.
    kacinciKartSayisi = 0;
    if (canvasTransform) {
        const vl::Vec3 to = collectionPoint ? collectionPoint->transform().position() : vl::Vec3{};
        const auto children = canvasTransform->transform().children();
        for (vl::Transform* t : children) {
            vl::Entity* child = &t->entity();
            if (!child->get<vl::ui::Rect>()) continue;
            vl::tween::moveTo(child->transform(), to, 1)->withEase(vl::Ease::InBack);
            vl::Entity* card = child;
            // The shrink lasts 1.5 s and the move 1 s, so a card reaches the collection point
            // before it is destroyed.
            vl::tween::scaleTo(child->transform(), 0, 1.5f)
                ->withEase(vl::Ease::InQuad)
                .whenDone([this, card] { world().destroy(*card); });
        }
    }
    if (collectBtn) vl::tween::fade(*collectBtn, 0, 0.3f);
}

// Lowers all the chests rather than just the chosen one, and hides each only after its move has
// ended.
void ChestAcici::kutuyulariGotur() {
    FadeCanvases(1);
    auto hide = [this] {
        for (auto& chest : chestAnimations) {
            if (!chest) continue;
            auto c = chest;
            vl::tween::localMoveAxis(chest->transform(), vl::tween::Axis::Y, 0, 1)->whenDone([c] {
                if (c) c->setActive(false);
            });
        }
    };
    if (camTargetPoint)
        vl::tween::localMoveTo(camTargetPoint->transform(), {0, -0.35f, 0}, 1)->whenDone(hide);
    else
        hide();
    kacinciKartSayisi = 0;
}
