#include "game/baglanti/Qorn.h"

#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn_Backend.h"

Qorn* Qorn::Wyl() {
    vl::World* world = vl::World::current();
    return world ? &Wyl(*world) : nullptr;
}

Qorn& Qorn::Wyl(vl::World& world) {
    Qorn& q = instance(world);
    // A holder claimed while its scene is still being built has not run its creation hook yet.
    if (!q.PI || !q.OF) q.onInstanceCreated();
    return q;
}

void Qorn::onInstanceCreated() {
    vl::World::Scope scope(world());
    if (!PI) PI = entity().get<PlayerInfos>();
    if (!PI) PI = &entity().add<PlayerInfos>();
    if (!OF) OF = entity().get<Qorn_Backend>();
    if (!OF) OF = &entity().add<Qorn_Backend>();
    if (!OF->playerInfos) OF->playerInfos = PI;
}
