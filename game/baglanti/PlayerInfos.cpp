/*
 * Holds the database keys of cards and chests, turns them into the zero-count lists a record
 * starts with, and resets that record. Both lists follow the order of their key table, so an
 * entry's position is its card or chest index. The resets set the counts to zero in place and
 * leave the lists' size and names alone.
 */
#include "game/baglanti/PlayerInfos.h"

const std::array<const char*, PlayerInfos::CardCount> PlayerInfos::CardKeys = {
    "sciroccoCard", "imprezaCard", "300cCard",   "BRZCard", "CivicCard",  "EscaladeCard", "TeslaCard",
    "MustangCard",  "KeshCard",    "CamaroCard", "RS6Card", "HuayraCard", "MercAMGCard",  "AvenCard"};

const std::array<const char*, PlayerInfos::ChestCount> PlayerInfos::ChestKeys = {"BasitChest", "EliteChest",
                                                                                 "LegendChest"};

std::vector<PlayerInfos::KartVerileri> PlayerInfos::DefaultCards() {
    std::vector<KartVerileri> out;
    for (const char* key : CardKeys)
        out.push_back({key, 0});
    return out;
}

std::vector<PlayerInfos::ChestVerileri> PlayerInfos::DefaultChests() {
    std::vector<ChestVerileri> out;
    for (const char* key : ChestKeys)
        out.push_back({key, 0});
    return out;
}

void PlayerInfos::PlayerInfosVerileriniTemizle() {
    userId.clear();
    OrtakVeriler.PlayerName.clear();
    OrtakVeriler.UserPlate.clear();
    OrtakVeriler.Currency = 0;
    OrtakVeriler.CurrencyGem = 0;
    OrtakVeriler.Cup = 0;
    OrtakVeriler.Flag = 0;
    for (auto& k : OrtakVeriler.kv)
        k.kartSayisi = 0;
    for (auto& c : OrtakVeriler.cv)
        c.chestSayisi = 0;
    TumCeteVerileriniTemizle();
}

void PlayerInfos::TumCeteVerileriniTemizle() {
    OrtakVeriler.CrewName.clear();
    OrtakVeriler.crewPoints = 0;
    // 0 is a usable picture index, so -1 has to stand for no logo or frame.
    OrtakVeriler.crewLogoNo = -1;
    OrtakVeriler.crewFrameNo = -1;
    OrtakVeriler.crewYourContribution = 0;
}
