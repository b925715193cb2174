/*
 * Drives an upgrade button and its card price from the level shown in a label. Enabling shows the
 * selected car's card and decides whether an upgrade is possible; each frame then refreshes the
 * button and price and reads the label again.
 */
#include "game/template/ui/Drav_UIPurchasable_ForUpgrades.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"

#include <charconv>

void Drav_UIPurchasable_ForUpgrades::onCreated() {
    if (!upgraderButton) upgraderButton = vl::refTo(entity().get<vl::ui::Button>());
}

int Drav_UIPurchasable_ForUpgrades::ReadLevel() const {
    if (!levelText) return 0;
    const std::string& t = levelText->text;
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number: "3" gives 3, while "3a" or an empty label gives 0.
    return ec == std::errc{} && end == t.data() + t.size() ? v : 0;
}

void Drav_UIPurchasable_ForUpgrades::onEnabled() {
    for (auto& c : cards)
        if (c) c->setActive(false);
    const int car = world().settings().getInt("PlayerVehicle", 0);
    // A saved index outside the list leaves all cards hidden.
    if (car >= 0 && car < static_cast<int>(cards.size()) && cards[static_cast<std::size_t>(car)])
        cards[static_cast<std::size_t>(car)]->setActive(true);
    currentLevel = ReadLevel();
    canUpgrade = currentLevel < maxLevel;
}

void Drav_UIPurchasable_ForUpgrades::onFrame() {
    Qorn* q = Qorn::Wyl();
    canPurchase = q && q->PI->OrtakVeriler.Currency >= price;
    // Upgrades are paid in cards alone, so the coin balance does not gate the button.
    if (upgraderButton) upgraderButton->interactable = canUpgrade;
    if (priceText) {
        if (canUpgrade) {
            // The price is the square of the next level: from level 2 it is 3 * 3, shown as "x9".
            currentPrice = (currentLevel + 1) * (currentLevel + 1);
            priceText->text = "x" + std::to_string(currentPrice);
        } else {
            priceText->text = "MAX!";
        }
    }
    currentLevel = ReadLevel();
    // Only onEnabled can turn canUpgrade back on.
    if (currentLevel >= maxLevel) canUpgrade = false;
}
