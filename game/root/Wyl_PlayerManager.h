#pragma once
// The per-car challenge data: the car's fixed identity (owner's name, view id), its challenge
// values, the cone, checkpoint, distance and air-time counting, the horn and the chat bubble
// over the car (both sent through the car's own view), and the car's looks (body kit, plate,
// flag, crew logo and frame).
#include "engine/audio/Sound.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

class Qelv_CarController;
class Drav_PlayerManager;
class Qelv_NetplaySync;
namespace vl::net {
class NetObject;
struct CallInfo;
} // namespace vl::net

class Wyl_PlayerManager : public vl::Component {
public:
    struct SabitVeriler {
        std::string playerName;
        int viewID = 0;
    };
    struct DegiskenVeriler {
        int cup = 0;
        float topSpeed = 0; // km/h
        int conePoint = 0;
        float topDistance = 0; // m
        float jumpTime = 0;    // s airborne
        int checkPointRace = 0;
        int checkPointDrift = 0;
    };
    // The longest bubble text shown; longer texts are cut.
    static constexpr std::size_t maxChatLength = 120;

    vl::Ref<Qelv_CarController> qelv_CarController;
    vl::Ref<Drav_PlayerManager> drav_PlayerManager;
    vl::Ref<vl::net::NetObject> netplayView;
    vl::Ref<Qelv_NetplaySync> qelv_NetplaySync;
    bool BuBotMu = false;
    SabitVeriler sabitveriler;
    DegiskenVeriler degiskenveriler;
    vl::Ref<vl::Sound> hornSound;
    vl::Ref<vl::ui::Image> crewFrameNo3D, crewLogoNo3D;
    vl::Ref<vl::ui::Label> crewName3D;
    vl::Ref<vl::Entity> speakingChatPanel3D;
    vl::Ref<vl::ui::Label> textMsg3D;
    vl::Ref<vl::Entity> engineSounds;
    std::string AracName;
    int GiyilenBodyKit = 0;
    bool bodyKitTekObje = false; // the body kit is one object switched on and off
    int ToplamKacKitVar = 0;
    bool SpoileriKapat = false;
    std::vector<vl::Ref<vl::Entity>> bodyKitObjeleri; // one per kit
    std::vector<std::string> BodykitCarColors;        // mesh names, one per kit
    std::string paintedBodyMesh;                      // the painted body's mesh
    std::vector<vl::Ref<vl::ui::Label>> CarPlakaText;
    bool BurasiAnaMenuMu = false;
    bool TutorialMi = false;
    std::vector<vl::Ref<vl::Light>> isiklar;
    vl::Ref<vl::ui::Image> FlagShower;
    vl::Vec3 lastPosTopDistance;
    float timer = 0;

    void YarismaVerileriniSifirla();
    void LastPosAracaEsitle();
    void KornaCal();
    void KornaDur();
    void send3Dchat(const std::string& text);
    void BodyKitDegis(int kit);
    void CarPlakaYaz(const std::string& plate);
    void FlagDegis(int flag);
    void logoYerlestir(int logo);
    void frameYerlestir(int frame);

    // The bubble text as it is shown: markup removed, cut to maxChatLength bytes on a
    // character boundary.
    static std::string CleanChatText(const std::string& text);

protected:
    void onCreated() override;
    void onEnabled() override;
    void onPhysicsStep() override;
    void onContactBegin(const vl::Contact& contact) override;
    void onTriggerEnter(vl::Collider& other) override;

private:
    bool OwnedHere() const;
    // Whether a call on this car's view came from the car's controller.
    bool FromController(const vl::net::CallInfo& info) const;
    void StartHornSound(const vl::net::CallInfo& info, int viewId);
    void StopHornSound(const vl::net::CallInfo& info, int viewId);
    void Send3DChatNet(const vl::net::CallInfo& info, int viewId, const std::string& text);
    void TextKapat3D();
    void SetEngineLightRange(float range);
    int ChallengeState() const;
};
