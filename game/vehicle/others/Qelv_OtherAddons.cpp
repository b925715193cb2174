/*
 * Holds one reference for each kind of optional add-on and hands them out to the rest of the
 * vehicle. Add-ons fill their slots by calling the setters from their own RegisterSlot, and the
 * getters go through the shared lookup template, which falls back to a search when a slot is
 * empty. Getters can therefore return null, and callers must check.
 */
#include "game/vehicle/others/Qelv_OtherAddons.h"

#include "game/vehicle/ai/Qelv_AI.h"
#include "game/vehicle/others/Qelv_BodyTilt.h"
#include "game/vehicle/others/Qelv_Exhausts.h"
#include "game/vehicle/others/Qelv_Exterior_Cameras.h"
#include "game/vehicle/others/Qelv_FuelTank.h"
#include "game/vehicle/others/Qelv_Limiter.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_Recorder.h"
#include "game/vehicle/others/Qelv_TrailerAttacher.h"
#include "game/vehicle/others/Qelv_Visual_Dashboard.h"
#include "game/vehicle/others/Qelv_WheelBlur.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

// The root has to know this holder before add-ons can register: they reach it through
// OtherAddonsManager and report false when it is null.
bool Qelv_OtherAddons::RegisterSlot(Qelv_CarController& root) {
    root.SetOtherAddonsManager(this);
    return true;
}

Qelv_Recorder* Qelv_OtherAddons::Recorder() {
    return lookup(_recorder);
}
// Like the other setters, this replaces whatever the slot held, so with two add-ons of one kind
// the last to register is returned.
void Qelv_OtherAddons::SetRecorder(Qelv_Recorder* v) {
    _recorder = vl::refTo(v);
}
Qelv_Exhausts* Qelv_OtherAddons::Exhausts() {
    return lookup(_exhausts);
}
// The slot holds the group component; the single pipes come from its Exhaust method.
void Qelv_OtherAddons::SetExhausts(Qelv_Exhausts* v) {
    _exhausts = vl::refTo(v);
}
Qelv_TrailerAttacher* Qelv_OtherAddons::TrailAttacher() {
    return lookup(_trailerAttacher);
}
void Qelv_OtherAddons::SetTrailAttacher(Qelv_TrailerAttacher* v) {
    _trailerAttacher = vl::refTo(v);
}
Qelv_Visual_Dashboard* Qelv_OtherAddons::Dashboard() {
    return lookup(_dashboard);
}
void Qelv_OtherAddons::SetDashboard(Qelv_Visual_Dashboard* v) {
    _dashboard = vl::refTo(v);
}
Qelv_Exterior_Cameras* Qelv_OtherAddons::ExteriorCameras() {
    return lookup(_exteriorCameras);
}
void Qelv_OtherAddons::SetExteriorCameras(Qelv_Exterior_Cameras* v) {
    _exteriorCameras = vl::refTo(v);
}
Qelv_AI* Qelv_OtherAddons::AI() {
    return lookup(_AI);
}
void Qelv_OtherAddons::SetAI(Qelv_AI* v) {
    _AI = vl::refTo(v);
}
// Qelv_Lod reads this once in its onCreated and keeps the result, so a component set later does
// not reach it.
Qelv_WheelBlur* Qelv_OtherAddons::WheelBlur() {
    return lookup(_wheelBlur);
}
void Qelv_OtherAddons::SetWheelBlur(Qelv_WheelBlur* v) {
    _wheelBlur = vl::refTo(v);
}
Qelv_FuelTank* Qelv_OtherAddons::FuelTank() {
    return lookup(_fuelTank);
}
void Qelv_OtherAddons::SetFuelTank(Qelv_FuelTank* v) {
    _fuelTank = vl::refTo(v);
}
Qelv_BodyTilt* Qelv_OtherAddons::BodyTilt() {
    return lookup(_bodyTilt);
}
void Qelv_OtherAddons::SetBodyTilt(Qelv_BodyTilt* v) {
    _bodyTilt = vl::refTo(v);
}
Qelv_Nos* Qelv_OtherAddons::Nos() {
    return lookup(_nos);
}
void Qelv_OtherAddons::SetNos(Qelv_Nos* v) {
    _nos = vl::refTo(v);
}
Qelv_Limiter* Qelv_OtherAddons::Limiter() {
    return lookup(_limiter);
}
void Qelv_OtherAddons::SetLimiter(Qelv_Limiter* v) {
    _limiter = vl::refTo(v);
}
