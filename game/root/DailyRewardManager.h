#pragma once
// The daily gift calendar: eleven slots taken one at a time. The daily timer's expiry makes the
// next slot ("HakEdilenHediyeNo") takeable; taking it moves on to the following slot (after 10
// comes 0). A slot's own action grants its gift through the hub, then calls hediyeAlindi.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <vector>

class DailyRewardManager : public vl::Component {
public:
    static constexpr int Slots = 11;
    std::vector<vl::Ref<vl::ui::Button>> RewardButtons;
    std::vector<vl::Ref<vl::Entity>> turuncuIMG, yesilIMG, bildirimIMGs;

    void turuncuImgAc();
    void hediyeHakEdildi();
    void hediyeAlindi();
    void tumBtnleriKpt();

protected:
    void onEnabled() override { turuncuImgAc(); }
};
