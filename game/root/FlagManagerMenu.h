#pragma once
// The flag picker of the profile: shows the record's flag and stores the chosen one ("Flag").
// A flag outside the picture list is logged and neither shown nor stored.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

class FlagManagerMenu : public vl::Component {
public:
    vl::Ref<vl::ui::Image> FlagShower;
    vl::Ref<vl::Entity> FlagSelectPnl;

    void FlagSec(int flag);

protected:
    void onFirstFrame() override;

private:
    bool Show(int flag);
};
