#pragma once
// Who owns a networked car: an offline car has none (offline spawns remove it), a networked
// one says whether this client owns it.
#include "engine/core/Component.h"

class Qelv_NetworkView : public vl::Component {
public:
    bool IsMine = true;
};
