#pragma once
// The garage menu's category switch as the showroom uses it: closing the open category when
// another car is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Drav_ModHandler : public vl::Component {
public:
    // Opens the given category panel, or closes the open one when given none.
    void ChooseClass(const vl::Ref<vl::Entity>& category = {}) {
        if (openCategory) openCategory->setActive(false);
        openCategory = category;
        if (openCategory) openCategory->setActive(true);
    }
    vl::Ref<vl::Entity> openCategory;
};
