#pragma once
// The player record: the signed-in player's user id, the profile shared with the makers' other
// games (name, coins, gems, plate, cups, flag, card and chest counts) and the crew summary.
// Only the gateway's save operations change it (Qorn_Backend); the download fills it at sign-in.
#include "engine/core/Component.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PlayerInfos : public vl::Component {
public:
    struct KartVerileri {
        std::string carName; // the card's database key
        std::int32_t kartSayisi = 0;
    };
    struct ChestVerileri {
        std::string chestAdi; // the chest kind's database key
        std::int32_t chestSayisi = 0;
    };

    static constexpr int CardCount = 14;
    static constexpr int ChestCount = 3;
    // Database keys of the cards by vehicle index and of the chests by kind (0 basic, 1 elite,
    // 2 legend). The download maps keys to entries by these names.
    static const std::array<const char*, CardCount> CardKeys;
    static const std::array<const char*, ChestCount> ChestKeys;

    struct PlayerInfosData {
        std::string PlayerName; // empty: none; fewer than 2 characters counts as missing
        std::int32_t Currency = 0;
        std::int32_t CurrencyGem = 0;
        std::string UserPlate;
        std::int32_t Cup = 0;
        std::int32_t Flag = 0;
        std::string CrewName; // empty when none
        std::int32_t crewPoints = 0;
        std::int32_t crewLogoNo = -1;
        std::int32_t crewFrameNo = -1;
        std::int32_t crewYourContribution = 0;
        std::vector<KartVerileri> kv = DefaultCards();
        std::vector<ChestVerileri> cv = DefaultChests();
    };

    std::string userId; // empty while signed out
    PlayerInfosData OrtakVeriler;
    // Sprite names of the flag, crew-logo and crew-frame pictures, indexed by Flag, crewLogoNo
    // and crewFrameNo.
    std::vector<std::string> Flags;
    std::vector<std::string> LogoSprt;
    std::vector<std::string> FrameSprt;

    // Clears what belongs to one account: user id, name, plate, coins, gems, cups, card and
    // chest counts (entry names kept), and also the flag and the crew summary, so that the next
    // account never inherits another one's crew seat or flag.
    void PlayerInfosVerileriniTemizle();
    // Clears the crew summary: no crew, 0 points, no logo or frame, 0 contribution.
    void TumCeteVerileriniTemizle();

    // True when the record holds a usable display name (2 characters or more).
    bool HasPlayerName() const { return OrtakVeriler.PlayerName.size() > 1; }

    static std::vector<KartVerileri> DefaultCards();
    static std::vector<ChestVerileri> DefaultChests();
};
