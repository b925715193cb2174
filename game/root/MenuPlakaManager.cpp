/*
 * Previews, sells and restores the plate text. PlakaYaz and ChangePlate both pass the typed text
 * through CleanPlate, so the preview matches what would be bought. ChangePlate alone charges and
 * stores; kayitliPlakayiAc puts the stored plate back on the car after a preview.
 */
#include "game/root/MenuPlakaManager.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/root/BodyKitBuySelect.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_MainMenuManager.h"

std::string MenuPlakaManager::CleanPlate(const std::string& typed) {
    std::string kept;
    for (unsigned char c : typed)
        if (c >= 0x20 && c != 0x7f) kept.push_back(static_cast<char>(c));
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < kept.size();) {
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(kept[i]);
        // The first byte tells the length of the sequence, so the limit counts characters, not
        // bytes: ten two-byte letters fit and take 20 bytes.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // A last sequence cut short by the end of the text is dropped, not copied in part.
        if (characters == MaxPlateLength || i + len > kept.size()) break;
        out.append(kept, i, len);
        i += len;
        ++characters;
    }
    // The cut can leave a space at the end: "ABCDEFGHI J" is cut to "ABCDEFGHI " and ends as
    // "ABCDEFGHI".
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void MenuPlakaManager::onFirstFrame() {
    if (Qorn* q = Qorn::Wyl(); q && plakaShowTxt) plakaShowTxt->text = q->PI->OrtakVeriler.UserPlate;
}

void MenuPlakaManager::ChangePlate() {
    Drav_MainMenuManager* hub =
        drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
    Qorn* q = Qorn::Wyl();
    if (!hub || !q) return;
    const std::string plate = CleanPlate(plakaGirmeInput ? plakaGirmeInput->text() : std::string{});
    if (plate.empty() || plate == q->PI->OrtakVeriler.UserPlate) {
        world().log().warning("ChangePlate: the plate is empty or unchanged; nothing charged.");
        return;
    }
    // Nothing is stored or shown unless the payment succeeds.
    if (!hub->Spend(true, PlatePrice, {-1, -1, -1})) return;
    hub->GemTxtGuncelle();
    q->OF->StringVerisiniKaydet("UserPlate", plate);
    if (plakaShowTxt) plakaShowTxt->text = q->PI->OrtakVeriler.UserPlate;
    if (ChangePlatePanel) ChangePlatePanel->setActive(false);
    if (Wyl_PlayerManager* car = BodyKitBuySelect::ShownCar(hub)) car->CarPlakaYaz(plate);
}

void MenuPlakaManager::PlakaYaz() {
    if (Wyl_PlayerManager* car = BodyKitBuySelect::ShownCar(drav_MainMenuManager.get()))
        car->CarPlakaYaz(CleanPlate(plakaGirmeInput ? plakaGirmeInput->text() : std::string{}));
}

void MenuPlakaManager::kayitliPlakayiAc() {
    Qorn* q = Qorn::Wyl();
    if (Wyl_PlayerManager* car = BodyKitBuySelect::ShownCar(drav_MainMenuManager.get()); car && q)
        car->CarPlakaYaz(q->PI->OrtakVeriler.UserPlate);
}
