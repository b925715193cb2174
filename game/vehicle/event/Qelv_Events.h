#pragma once
// The package's static vehicle events, one hub per world: vehicles, bots, the camera and the
// HUD announce themselves here, and the scene manager listens. Subscribers run in subscription
// order; a raise works on the list as it was when the raise began, so a handler that removes
// itself or another still sees that raise through and misses the next one. Each raiser does
// nothing outside a world or without subscribers.
#include "engine/core/Event.h"
#include "engine/core/World.h"

#include <string>

class Qelv_CarController;
class Qelv_Camera;
class Qelv_UIManager;
namespace vl {
struct Contact;
}

class Qelv_Events {
public:
    vl::Event<Qelv_CarController*> OnQelvSpawned;
    vl::Event<Qelv_CarController*> OnQelvDestroyed;
    vl::Event<Qelv_CarController*> OnQelvAISpawned;
    vl::Event<Qelv_CarController*> OnQelvAIDestroyed;
    vl::Event<Qelv_CarController*, const vl::Contact&> OnQelvCollision;
    vl::Event<Qelv_Camera*> OnQelvCameraSpawned;
    vl::Event<Qelv_UIManager*> OnQelvUISpawned;
    vl::Event<Qelv_UIManager*> OnQelvUIDestroyed;
    vl::Event<const std::string&> OnQelvUIInformer;
    vl::Event<> OnBehaviorChanged;
    vl::Event<> OnVehicleChanged;
    vl::Event<Qelv_CarController*> OnVehicleChangedToVehicle;

    // The current world's hub (null outside a world).
    static Qelv_Events* Hub() {
        auto* world = vl::World::current();
        return world ? &world->statics().obtain<Qelv_Events>() : nullptr;
    }

    static void Event_OnQelvSpawned(Qelv_CarController* v) { raise(&Qelv_Events::OnQelvSpawned, v); }
    static void Event_OnQelvDestroyed(Qelv_CarController* v) { raise(&Qelv_Events::OnQelvDestroyed, v); }
    static void Event_OnQelvAISpawned(Qelv_CarController* v) { raise(&Qelv_Events::OnQelvAISpawned, v); }
    static void Event_OnQelvAIDestroyed(Qelv_CarController* v) { raise(&Qelv_Events::OnQelvAIDestroyed, v); }
    static void Event_OnQelvCollision(Qelv_CarController* v, const vl::Contact& c) {
        raise(&Qelv_Events::OnQelvCollision, v, c);
    }
    static void Event_OnQelvCameraSpawned(Qelv_Camera* c) { raise(&Qelv_Events::OnQelvCameraSpawned, c); }
    static void Event_OnQelvUISpawned(Qelv_UIManager* u) { raise(&Qelv_Events::OnQelvUISpawned, u); }
    static void Event_OnQelvUIDestroyed(Qelv_UIManager* u) { raise(&Qelv_Events::OnQelvUIDestroyed, u); }
    static void Event_OnQelvUIInformer(const std::string& text) {
        raise(&Qelv_Events::OnQelvUIInformer, text);
    }
    static void Event_OnBehaviorChanged() { raise(&Qelv_Events::OnBehaviorChanged); }
    static void Event_OnVehicleChanged() { raise(&Qelv_Events::OnVehicleChanged); }
    static void Event_OnVehicleChangedToVehicle(Qelv_CarController* v) {
        raise(&Qelv_Events::OnVehicleChangedToVehicle, v);
    }

private:
    template <class E, class... A> static void raise(E Qelv_Events::*event, A&&... args) {
        auto* hub = Hub();
        if (hub && !(hub->*event).empty()) (hub->*event).raise(std::forward<A>(args)...);
    }
};
