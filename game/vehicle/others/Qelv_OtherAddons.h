#pragma once
// The add-on holder: through it the vehicle's parts find its optional add-ons (nitrous, speed
// limiter, bot driver, fuel tank...). A slot is filled when the add-on registers, or on first
// read from the holder's direct children; a missing add-on is searched again next time.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/base/Qelv_TryGetComponentInChildren.h"

class Qelv_Recorder;
class Qelv_Exhausts;
class Qelv_TrailerAttacher;
class Qelv_Visual_Dashboard;
class Qelv_Exterior_Cameras;
class Qelv_AI;
class Qelv_WheelBlur;
class Qelv_FuelTank;
class Qelv_BodyTilt;
class Qelv_Nos;
class Qelv_Limiter;

class Qelv_OtherAddons : public Qelv_Component {
public:
    Qelv_Recorder* Recorder();
    void SetRecorder(Qelv_Recorder* v);
    Qelv_Exhausts* Exhausts();
    void SetExhausts(Qelv_Exhausts* v);
    Qelv_TrailerAttacher* TrailAttacher();
    void SetTrailAttacher(Qelv_TrailerAttacher* v);
    Qelv_Visual_Dashboard* Dashboard();
    void SetDashboard(Qelv_Visual_Dashboard* v);
    Qelv_Exterior_Cameras* ExteriorCameras();
    void SetExteriorCameras(Qelv_Exterior_Cameras* v);
    Qelv_AI* AI();
    void SetAI(Qelv_AI* v);
    Qelv_WheelBlur* WheelBlur();
    void SetWheelBlur(Qelv_WheelBlur* v);
    Qelv_FuelTank* FuelTank();
    void SetFuelTank(Qelv_FuelTank* v);
    Qelv_BodyTilt* BodyTilt();
    void SetBodyTilt(Qelv_BodyTilt* v);
    Qelv_Nos* Nos();
    void SetNos(Qelv_Nos* v);
    Qelv_Limiter* Limiter();
    void SetLimiter(Qelv_Limiter* v);

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    template <class T> T* lookup(vl::Ref<T>& ref) {
        if (auto* t = ref.get()) return t;
        T* found = Qelv_TryGetComponentInChildren::Get<T>(transform());
        if (found) ref = vl::refTo(found);
        return found;
    }
    vl::Ref<Qelv_Recorder> _recorder;
    vl::Ref<Qelv_Exhausts> _exhausts;
    vl::Ref<Qelv_TrailerAttacher> _trailerAttacher;
    vl::Ref<Qelv_Visual_Dashboard> _dashboard;
    vl::Ref<Qelv_Exterior_Cameras> _exteriorCameras;
    vl::Ref<Qelv_AI> _AI;
    vl::Ref<Qelv_WheelBlur> _wheelBlur;
    vl::Ref<Qelv_FuelTank> _fuelTank;
    vl::Ref<Qelv_BodyTilt> _bodyTilt;
    vl::Ref<Qelv_Nos> _nos;
    vl::Ref<Qelv_Limiter> _limiter;
};
