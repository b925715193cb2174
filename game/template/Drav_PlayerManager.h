#pragma once
// The per-car player component: the nickname and flag shown over the car and the bot flag.
// The showroom reads it to know which car is on show.
#include "engine/core/Component.h"

#include <string>

class Drav_PlayerManager : public vl::Component {
public:
    std::string nickName;
    int flag = 0;
    bool isBot = false;
};
