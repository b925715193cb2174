#pragma once
// Decals and stickers: four locations (0 front, 1 back, 2 left, 3 right), each with a decal
// projector wearing one sticker material and a holder object carrying the sticker's placement
// (position, rotation, scale, and the spin of its first child). Placements are kept in the
// local keys "<car>_StickerPos_<i>", "_StickerRot_", "_StickerScale_", "_StickerSingleRot_"
// (floats with "." and "|" between them, whatever the locale) and the matching database nodes;
// in a race the local car's placements go to every player as one JSON text.
#include "engine/base/Result.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/store/Json.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl {
class Material;
}
class Qelv_VehicleUpgrade_Decal;
class Drav_MainMenuManager;
class Drav_GameplayManager;

class Qelv_VehicleUpgrade_DecalManager : public Qelv_UpgradeComponent {
public:
    static constexpr int LocationCount = 4;

    struct StickerData {
        int StickerTutucuNo = 0;
        vl::Vec3 Pos{0, 0, 0};
        vl::Quat Rot{0, 0, 0, 0};
        vl::Vec3 Scale{0, 0, 0};
        vl::Quat SingleRot{0, 0, 0, 0};
    };
    struct StickerDataList {
        std::vector<StickerData> Stickers;
    };

    vl::Ref<Qelv_VehicleUpgrade_Decal> decalFront, decalBack, decalLeft, decalRight;
    std::vector<vl::Ref<vl::Entity>> stickerTutucular;
    std::vector<vl::Vec3> stickerTutucuPos = std::vector<vl::Vec3>(LocationCount, vl::Vec3{0, 0, 0});
    std::vector<vl::Quat> stickerTutucuRots = std::vector<vl::Quat>(LocationCount, vl::Quat{0, 0, 0, 0});
    std::vector<vl::Vec3> stickerTutucuScales = std::vector<vl::Vec3>(LocationCount, vl::Vec3{0, 0, 0});
    std::vector<vl::Quat> stickerRots = std::vector<vl::Quat>(LocationCount, vl::Quat{0, 0, 0, 0});
    int index_decalFront = -1, index_decalBack = -1, index_decalLeft = -1, index_decalRight = -1;
    std::vector<std::shared_ptr<vl::Material>> decals;
    std::shared_ptr<vl::Material> decal_Null;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<Drav_GameplayManager> drav_GameplayManager;

    void Initialize() override;
    void InitializeStickerKayitsiz();
    void Upgrade(int location, std::shared_ptr<vl::Material> m);
    void UpgradeWithoutSave(int location, std::shared_ptr<vl::Material> m);
    int FindMaterialIndex(const std::shared_ptr<vl::Material>& m) const;
    void DisableAll();
    void EnableAll();
    void Restore() override;
    void VerileirBackendVePrefeKaydet();
    void LocalPrefsVerileriniYaz();
    void LocalPrefsVerileriniYazNetplay();
    void stickerColliderleriKapat();
    void stickerleriFade1Yap();
    void ScriptDoldurucu();
    static vl::Entity* FindChildByName(vl::Entity& parent, const std::string& name);

    // decals[i] when i names an entry (logged and null otherwise, and for −1).
    std::shared_ptr<vl::Material> DecalAt(int i);
    // The worn index of a location (0..3); −1 for any other location.
    int IndexAt(int location) const;
    // Places the holders from a received sticker list: entries name holders 0..3 (others are
    // logged and skipped), at most four are read, non-finite values drop their entry, and a
    // zero rotation or zero scale leaves that part of the holder as it is.
    void ApplyStickerDataList(const StickerDataList& list);
    // The sticker list JSON of a message; a failure for malformed text or more than four entries.
    static vl::Result<StickerDataList> ParseStickerDataList(const std::string& json);

    // "a|b|c" floats in plain decimal notation that read back to the same floats.
    static std::string JoinFloats(const float* values, int count);
    // Exactly `count` floats separated by "|", or nothing.
    static std::optional<std::vector<float>> SplitFloats(const std::string& text, int count);

private:
    Qelv_VehicleUpgrade_Decal* DecalOf(int location);
    vl::Entity* Holder(int i);
    void ShowHolder(int i, bool shown);
    void ApplyDecals(bool restorePlacements);
    std::string CarKey();
    void SaveKey(const std::string& suffix, const std::string& value);
    bool stickersSent_ = false;
};

VL_JSON_RECORD(Qelv_VehicleUpgrade_DecalManager::StickerData, StickerTutucuNo, Pos, Rot, Scale, SingleRot)
VL_JSON_RECORD(Qelv_VehicleUpgrade_DecalManager::StickerDataList, Stickers)
