#pragma once
// The car's customiser: owns its loadout, loads it from the local key named `saveFileName`,
// applies it through the eight part managers below it, saves it locally and to the database
// (only for an owned car, and never on another player's copy), and streams the looks of the
// local player's car to the other players' copies, which apply them for 2 s after each enabling.
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"

#include <memory>
#include <string>

namespace vl::net {
class NetObject;
class NetStream;
} // namespace vl::net
class Qelv_VehicleUpgrade_PaintManager;
class Qelv_VehicleUpgrade_WheelManager;
class Qelv_VehicleUpgrade_UpgradeManager;
class Qelv_VehicleUpgrade_SpoilerManager;
class Qelv_VehicleUpgrade_SirenManager;
class Qelv_VehicleUpgrade_CustomizationManager;
class Qelv_VehicleUpgrade_DecalManager;
class Qelv_VehicleUpgrade_NeonManager;

class Qelv_Customizer : public Qelv_Component {
public:
    enum class InitializeMethod {
        AtCreation = 0,
        WhenEnabled = 1,
        FirstFrame = 2,
        DelayedWithFixedUpdate = 3,
        DelayedWithFixedUpdateOnEnable = 4,
    };

    std::string saveFileName;
    bool autoInitialize = true;
    bool autoLoadLoadout = true;
    bool autoSave = true;
    InitializeMethod initializeMethod = InitializeMethod::DelayedWithFixedUpdateOnEnable;
    std::unique_ptr<Qelv_CustomizationLoadout> loadout = std::make_unique<Qelv_CustomizationLoadout>();
    vl::Ref<Qelv_VehicleUpgrade_PaintManager> _paintManager;
    vl::Ref<Qelv_VehicleUpgrade_WheelManager> _wheelManager;
    vl::Ref<Qelv_VehicleUpgrade_UpgradeManager> _upgradeManager;
    vl::Ref<Qelv_VehicleUpgrade_SpoilerManager> _spoilerManager;
    vl::Ref<Qelv_VehicleUpgrade_SirenManager> _sirenManager;
    vl::Ref<Qelv_VehicleUpgrade_CustomizationManager> _customizationManager;
    vl::Ref<Qelv_VehicleUpgrade_DecalManager> _decalManager;
    vl::Ref<Qelv_VehicleUpgrade_NeonManager> _neonManager;
    vl::Ref<vl::net::NetObject> netplayView;
    float timeout = -1;

    Qelv_VehicleUpgrade_PaintManager* PaintManager();
    Qelv_VehicleUpgrade_WheelManager* WheelManager();
    Qelv_VehicleUpgrade_UpgradeManager* UpgradeManager();
    Qelv_VehicleUpgrade_SpoilerManager* SpoilerManager();
    Qelv_VehicleUpgrade_SirenManager* SirenManager();
    Qelv_VehicleUpgrade_CustomizationManager* CustomizationManager();
    Qelv_VehicleUpgrade_DecalManager* DecalManager();
    Qelv_VehicleUpgrade_NeonManager* NeonManager();

    // Reads the saved loadout into a fresh record; text that cannot be read is logged and the
    // loadout stays as it was.
    void Load();
    void Initialize();
    Qelv_CustomizationLoadout* GetLoadout();
    void Save();
    // Back to stock: the saved key goes, the managers restore, and the stock loadout is saved
    // (for an owned car), so the next sign-in does not bring the old one back.
    void Delete();
    void HideAll();
    void ShowAll();
    void initStickerKayitsiz();
    // Writes (local player's car) or reads (other copies) the 26 looks values.
    void OnNetplaySerializeView(vl::net::NetStream& stream);
    void Reload() override {}

    // Whether this is another player's copy of the car.
    bool IsRemoteCopy() const;

    // Saves asked for while a batch is open are held and done once when the last batch closes,
    // so that applying a whole loadout writes it once.
    class SaveBatch {
    public:
        explicit SaveBatch(Qelv_Customizer* customizer);
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        vl::Ref<Qelv_Customizer> customizer_;
    };

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Other; }
    // The remote apply window.
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onCreated() override;
    void onEnabled() override;
    void onFirstFrame() override;

private:
    vl::Routine Delayed();
    void SaveNow();
    void ApplyStreamedLooks();
    void ReadLooks(vl::net::NetStream& stream);
    void WriteLooks(vl::net::NetStream& stream);
    int batchDepth_ = 0;
    bool savePending_ = false;
};
