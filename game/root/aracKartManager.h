#pragma once
// A car's entry in the all-cars list: its lock when not owned and its card count ("x" and the
// count, with up to five card pictures).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <vector>

class aracKartManager : public vl::Component {
public:
    int carIndex = 0;
    vl::Ref<vl::Entity> Lock;
    vl::Ref<vl::ui::Label> carName;
    std::vector<vl::Ref<vl::Entity>> kartGorselleri;
    vl::Ref<vl::ui::Label> kartSayisiTxt;

    void kartSayisiAyarla(int count);

protected:
    void onEnabled() override;
};
