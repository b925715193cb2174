#pragma once
// Tyre marks on one ground material: a ring of `maxMarks` sections joined into strips, drawn
// as one mesh rebuilt at most once a frame after a change. A section n lives in slot
// n % maxMarks; its predecessor still exists while the predecessor's number is above
// numMarks - maxMarks. A mark's opacity travels in the vertex colour's alpha.
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/render/Mesh.h"
#include "engine/time/Cancellation.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

#include <memory>
#include <vector>

namespace vl {
class MeshSlot;
}

class Qelv_Skidmarks : public Qelv_GenericComponent {
public:
    struct MarkSection {
        vl::Vec3 pos, normal;
        vl::Vec4 tangent;
        vl::Vec3 posl, posr;
        float intensity = 0;
        int lastIndex = -1;
    };
    // What a rebuild writes into the mesh.
    struct MeshArrays {
        std::vector<vl::Vec3> vertices, normals;
        std::vector<vl::Vec4> tangents;
        std::vector<vl::Color> colors;
        std::vector<vl::Vec2> uvs;
        std::vector<int> triangles;
    };

    std::unique_ptr<vl::CancellationSource> cancellationTokenSource =
        std::make_unique<vl::CancellationSource>();
    bool asyncDrawing = false;
    vl::Ref<vl::MeshSlot> meshFilter;
    std::shared_ptr<vl::Mesh> mesh;
    int maxMarks = 1024;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int numMarks = 0;
    std::vector<MarkSection> skidmarks;
    bool updated = false;

    // The new section's number, lastIndex when too close to it, or -1 (nothing added).
    int AddSkidMark(vl::Vec3 pos, vl::Vec3 normal, float intensity, float width, int lastIndex);
    void Clean();
    // True when section `index` is still in the ring.
    bool InRing(int index) const { return index >= 0 && index < numMarks && index > numMarks - maxMarks; }

    // The mesh arrays of a ring (steps 1 and 2 of a rebuild); pure, so a worker can run it on a
    // copy of the ring.
    static MeshArrays BuildArrays(const std::vector<MarkSection>& ring, int numMarks, int maxMarks);
    void ApplyArrays(MeshArrays arrays);

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;
    void onDestroyed() override;

private:
    void UpdateSkidmarksMesh();
    void StartBackgroundBuild();
};
