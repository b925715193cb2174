/*
 * Dents a car's meshes, shifts or detaches its wheels and passes hits on to its parts and lights,
 * then repairs, saves and reloads that damage. OnCollision turns a contact into a strength and a
 * direction and changes only the target vertices and wheel positions; VehicleFrame later puts them
 * on the car through ApplyStep, or puts the originals back through RepairStep. Entry i of the mesh
 * lists and entry k of the wheel lists must stay aligned with `meshFilters` and `wheels`, so
 * CaptureOriginals has to follow any change of those. Mesh work may pass through a worker thread,
 * and `generation_` marks results that a newer hit, repair or load has overtaken.
 */
#include "game/vehicle/damage/Qelv_Damage.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Wheel.h"
#include "engine/store/Json.h"
#include "engine/time/ThreadPool.h"
#include "game/vehicle/base/Qelv_GetBounds.h"
#include "game/vehicle/damage/Qelv_DetachablePart.h"
#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>

using vl::Vec3;
using vl::math::clamp01;

bool Qelv_Damage::RegisterSlot(Qelv_CarController& root) {
    root.SetDamage(this);
    return true;
}

std::string Qelv_Damage::RootName() {
    auto* root = CarController();
    return root ? root->entity().name() : entity().name();
}

// Without a scene manager in the world the answer is false and all mesh work stays on the main
// thread.
bool Qelv_Damage::MultithreadingSupported() {
    auto* manager = world().find<Qelv_SceneManager>();
    return manager && manager->mutlithreadingSupported;
}

void Qelv_Damage::onDestroyed() {
    // Jobs still queued test this token, on the worker and again on the main thread, and give up.
    cancellationTokenSource->cancel();
}

// Puts the flags in the idle state, in which VehicleFrame does nothing: no dent waits to be
// applied and no repair is asked for.
void Qelv_Damage::Reload() {
    repairNow = false;
    repaired = true;
    deformingNow = false;
    deformed = false;
}

// Rebuilds the four lists from the car's children. Without a car controller the lists stay as they
// were.
void Qelv_Damage::CollectParts() {
    auto* root = CarController();
    if (!root) return;
    const bool inactive = processInactiveGameobjects;
    // Meshes under a wheel model are left out of denting, because wheels are damaged by moving
    // them as a whole in WheelDamage.
    std::vector<vl::Entity*> wheelModels;
    for (auto* w : root->entity().findAllInChildren<Qelv_WheelCollider>(inactive))
        if (auto* m = w->wheelModel.get()) wheelModels.push_back(m);
    meshFilters.clear();
    for (auto* slot : root->entity().findAllInChildren<vl::MeshSlot>(inactive)) {
        if (!slot->sharedMesh()) continue;
        const bool underWheel = std::any_of(wheelModels.begin(), wheelModels.end(), [slot](vl::Entity* m) {
            return slot->transform().isChildOf(m->transform());
        });
        if (!underWheel) meshFilters.push_back(vl::refTo(slot));
    }
    parts.clear();
    for (auto* p : root->entity().findAllInChildren<Qelv_DetachablePart>(inactive))
        parts.push_back(vl::refTo(p));
    lights.clear();
    for (auto* l : root->entity().findAllInChildren<Qelv_Light>(inactive))
        lights.push_back(vl::refTo(l));
    wheels.clear();
    for (auto* w : root->entity().findAllInChildren<Qelv_WheelCollider>(inactive))
        wheels.push_back(vl::refTo(w));
}

void Qelv_Damage::CaptureOriginals() {
    // Sized to the full list before the loop, so a missing slot keeps an empty entry and the later
    // indices still match. Load relies on this when it expects 0 vertices for such a slot.
    originalMeshData.assign(meshFilters.size(), {});
    damagedMeshData.assign(meshFilters.size(), {});
    for (std::size_t i = 0; i < meshFilters.size(); ++i) {
        auto* slot = meshFilters[i].get();
        if (!slot || !slot->sharedMesh()) continue;
        auto mesh = slot->mesh(); // the car's own copy, so a dent stays on this car
        mesh->markDynamic();
        originalMeshData[i].meshVerts = mesh->vertices();
        // Both copies start equal: the first stays as the repair target, the second collects the
        // dents.
        damagedMeshData[i].meshVerts = mesh->vertices();
    }
    originalWheelData.assign(wheels.size(), {});
    damagedWheelData.assign(wheels.size(), {});
    for (std::size_t k = 0; k < wheels.size(); ++k) {
        auto* w = wheels[k].get();
        if (!w) continue;
        originalWheelData[k] = {w->transform().localPosition(), w->transform().localRotation()};
        // Position and rotation are local to the wheel's parent, so they hold wherever the car
        // stands.
        damagedWheelData[k] = originalWheelData[k];
    }
}

void Qelv_Damage::onFirstFrame() {
    // The flags are set first, then the lists, then the originals, which are sized from the lists.
    // With automatic installation off, the lists are used as they were filled beforehand.
    Reload();
    if (automaticInstallation) CollectParts();
    CaptureOriginals();
}

void Qelv_Damage::OnCollision(const vl::Contact& collision) {
    if (!isActiveAndEnabled()) return;
    // The layer filter applies only when the contact names the other entity.
    if (collision.entity && !(damageFilter & vl::Layers::bit(collision.entity->layer()))) return;
    // An impulse of 15000 gives a strength of 2, and anything from 75000 up gives 10. The minimum
    // is compared after the division, so it is in these units and not in those of the impulse.
    float s = collision.impulse.length() / 7500.0f;
    if (s < minimumCollisionImpulse) s = 0;
    s = std::min(s, 10.0f);
    // Written as a negation so that a NaN strength is turned away too.
    if (!(s > 0)) return;
    // A contact without points has nowhere to dent.
    if (collision.points.empty()) return;
    // A new hit calls off a repair that was asked for but has not run yet, and marks the targets
    // as waiting for ApplyStep.
    repairNow = false;
    repaired = false;
    deformingNow = true;
    deformed = false;
    // Mesh results still on their way from an earlier step are now out of date and will be dropped
    // when they arrive.
    ++generation_;
    contactPoint = collision.points.front().point;
    auto* root = CarController();
    const Vec3 away = contactPoint - (root ? root->transform().position() : Vec3::zero());
    // Points from the car's origin out to the contact; the damage methods subtract it, so things
    // move inward. A contact at the origin itself gives a zero direction, and then meshes and
    // wheels do not move.
    const Vec3 dir = away.length() > 1e-5f ? away.normalized() : Vec3::zero();
    if (meshDeformation && !meshFilters.empty()) MeshDamage(s, dir);
    if (wheelDamage && !wheels.empty()) WheelDamage(s, dir);
    if (partDamage && !parts.empty()) PartDamage(s);
    if (lightDamage) LightDamage(s);
}

// Changes only the target vertices, so several hits before the next ApplyStep add up. The mesh on
// screen is read just to find out whether the hit is near enough.
void Qelv_Damage::MeshDamage(float s, Vec3 dir) {
    for (std::size_t i = 0; i < meshFilters.size() && i < damagedMeshData.size(); ++i) {
        auto* slot = meshFilters[i].get();
        if (!slot || !slot->sharedMesh() || !slot->entity().activeInHierarchy()) continue;
        const auto& t = slot->transform();
        const Vec3 local = t.inverseTransformPoint(contactPoint);
        const auto& current = slot->mesh()->vertices();
        Vec3 nearest = Vec3::zero();
        float best = std::numeric_limits<float>::infinity();
        for (const Vec3& v : current)
            if (const float d = (v - local).lengthSquared(); d < best) best = d, nearest = v;
        // The nearest vertex is compared in world space, and a mesh with nothing within the radius
        // is skipped whole.
        if ((t.transformPoint(nearest) - contactPoint).length() > deformationRadius) continue;
        auto& verts = damagedMeshData[i].meshVerts;
        const auto& original = originalMeshData[i].meshVerts;
        for (std::size_t j = 0; j < verts.size(); ++j) {
            const float d = (verts[j] - local).length();
            if (d >= deformationRadius) continue;
            // 0 at the contact and 1 at the edge of the radius, so the push fades outward. With
            // strength 2 and multiplier 1, a vertex at the contact moves 0.2 and one at half the
            // radius 0.1.
            const float f = clamp01(d / deformationRadius);
            // Moved in the world and stored back in the mesh's own space, so a mesh that is
            // rotated or scaled under the root dents toward the car's centre all the same.
            const Vec3 w = t.transformPoint(verts[j]) - dir * s * (1 - f) * deformationMultiplier / 10;
            Vec3 moved = t.inverseTransformPoint(w);
            // Holds the total shift from the original, not that of this hit, to `maximumDamage`:
            // with a limit of 0.5, a vertex shifted by 0.8 is pulled back along the same line to
            // 0.5. A limit of 0 or less turns this off.
            if (maximumDamage > 0 && j < original.size() && (moved - original[j]).length() > maximumDamage)
                moved = original[j] + (moved - original[j]).normalized() * maximumDamage;
            verts[j] = moved;
        }
    }
}

void Qelv_Damage::WheelDamage(float s, Vec3 dir) {
    auto* root = CarController();
    if (!root) return;
    const auto& t = root->transform();
    for (std::size_t k = 0; k < wheels.size() && k < damagedWheelData.size(); ++k) {
        auto* w = wheels[k].get();
        auto* physics = w ? w->WheelCollider() : nullptr;
        // A detached wheel has its collider disabled and takes no further damage until a repair
        // enables it again.
        if (!physics || !physics->enabled()) continue;
        // Measured from the nearest point of the collider's bounds, so a hit on the tyre's edge
        // counts as close.
        const Vec3 nearestPoint = physics->bounds().closestPoint(contactPoint);
        const float d = (nearestPoint - contactPoint).length();
        if (d >= wheelDamageRadius) continue;
        const float f = clamp01(d / wheelDamageRadius);
        Vec3 p = t.transformPoint(damagedWheelData[k].wheelPosition);
        // The same fading push as for vertices but divided by 50: strength 2 and multiplier 1 move
        // a wheel by at most 0.04.
        p += -dir * s * (1 - f) * wheelDamageMultiplier / 50;
        p = t.inverseTransformPoint(p);
        // The wheel comes off once its total shift passes half the mesh limit: with
        // `maximumDamage` at 0.5, beyond 0.25.
        if (maximumDamage > 0 && (p - originalWheelData[k].wheelPosition).length() > maximumDamage * 0.5f &&
            wheelDetachment && physics->enabled())
            DetachWheel(*w);
        damagedWheelData[k].wheelPosition = p;
    }
}

// Turns the wheel's physics off and drops a copy of its model as a loose body. The collider is
// disabled before the model is looked up, so a wheel without a model still stops carrying the car.
void Qelv_Damage::DetachWheel(Qelv_WheelCollider& wheel) {
    if (!wheel.enabled()) return;
    if (auto* physics = wheel.WheelCollider()) physics->setEnabled(false);
    auto* model = wheel.wheelModel.get();
    if (!model) return;
    auto& copy = world().copy(*model, nullptr, true);
    copy.setName(model->name() + " (Detached)");
    copy.setActive(true);
    copy.add<vl::RigidBody>().setMass(20);
    auto& holder = world().createEntity("Mesh Collider", &copy);
    holder.transform().setPosition(Qelv_GetBounds::GetBoundsCenter(copy));
    // Without a usable mesh the copy gets a body but no shape.
    if (auto* biggest = Qelv_GetBounds::GetBiggestMesh(copy); biggest && biggest->sharedMesh()) {
        auto hull = std::make_shared<vl::CollisionMesh>();
        // The vertices are relative to the copy, while the shape sits on a child moved to the
        // bounds centre. Subtracting that child's local position keeps the hull over the model: a
        // vertex at x 0.3 with an offset of 0.1 is stored as 0.2.
        const Vec3 offset = holder.transform().localPosition();
        for (const Vec3& v : biggest->sharedMesh()->vertices())
            hull->vertices.push_back(v - offset);
        holder.add<vl::MeshShape>(std::move(hull), true);
    }
}

// Two measures: a part whose first collider exists is tested against that collider's bounds, with
// strength fading over `deformationRadius`; any other part is tested by its own position against
// `partDamageRadius` and takes the full strength. At half the deformation radius a strength of 2
// arrives as 1 before the multiplier.
void Qelv_Damage::PartDamage(float s) {
    for (auto& r : parts) {
        auto* part = r.get();
        if (!part || !part->entity().activeInHierarchy()) continue;
        if (!part->partColliders.empty() && part->partColliders.front()) {
            const Vec3 nearest = part->partColliders.front()->bounds().closestPoint(contactPoint);
            const float d = (nearest - contactPoint).length();
            if (d <= deformationRadius)
                part->OnCollision(s * (1 - clamp01(d / deformationRadius)) * partDamageMultiplier);
        } else if ((part->transform().position() - contactPoint).length() < partDamageRadius) {
            part->OnCollision(s * partDamageMultiplier);
        }
    }
}

void Qelv_Damage::LightDamage(float s) {
    auto* root = CarController();
    auto* manager = root ? root->Lights() : nullptr;
    if (!manager) return;
    // Hits go to the lamps of the car's light manager; the `lights` list gathered by CollectParts
    // serves Save and Load.
    for (auto& r : manager->lights) {
        auto* lamp = r.get();
        if (!lamp || !lamp->entity().activeInHierarchy()) continue;
        if ((lamp->transform().position() - contactPoint).length() < lightDamageRadius)
            lamp->OnCollision(s * lightDamageMultiplier);
    }
}

// Also the last stop for worker results, which arrive later than they were asked for, so the index
// and the slot are checked again here.
void Qelv_Damage::SetMeshVertices(std::size_t i, std::vector<Vec3> vertices) {
    auto* slot = i < meshFilters.size() ? meshFilters[i].get() : nullptr;
    if (!slot || !slot->sharedMesh()) return;
    auto mesh = slot->mesh();
    if (vertices.size() != mesh->vertexCount()) return; // a record for another mesh
    mesh->setVertices(std::move(vertices));
    if (recalculateNormals) mesh->recalculateNormals();
    if (recalculateBounds) mesh->recalculateBounds();
}

// Works on its arguments alone and touches no member, which is what lets RepairStep run it on a
// worker thread.
bool Qelv_Damage::RepairVertices(const std::vector<Vec3>& original, std::vector<Vec3>& out,
                                 float minimumDistance) {
    out = original;
    bool stillDamaged = false;
    for (std::size_t j = 0; j < out.size(); ++j)
        if ((out[j] - original[j]).length() >= minimumDistance) stillDamaged = true;
    return stillDamaged;
}

// Dents come first: when both are waiting, the repair runs last, raises `generation_` and so wins
// over dents still in the queue.
void Qelv_Damage::VehicleFrame() {
    if (deformingNow && !deformed) ApplyStep();
    if (repairNow && !repaired) RepairStep();
}

void Qelv_Damage::ApplyStep() {
    deformingNow = false;
    deformed = true;
    const auto token = cancellationTokenSource->token();
    const bool background = MultithreadingSupported();
    for (std::size_t i = 0; i < meshFilters.size() && i < damagedMeshData.size(); ++i) {
        if (token.cancelled()) return;
        if (!background) {
            SetMeshVertices(i, damagedMeshData[i].meshVerts);
            continue;
        }
        // The worker copies the dented vertices out of its own snapshot; the main thread sets them.
        auto snapshot = std::make_shared<const std::vector<Vec3>>(damagedMeshData[i].meshVerts);
        auto queue = world().mainThreadShared();
        auto self = vl::refTo(this);
        // Captured by value now and compared on arrival; a result is used only if no hit, repair
        // or load has come in between.
        const unsigned generation = generation_;
        world().jobs().post([snapshot, token, queue, self, i, generation] {
            if (token.cancelled()) return;
            auto vertices = std::make_shared<std::vector<Vec3>>(*snapshot);
            queue->post([vertices, token, self, i, generation] {
                auto* me = self.get();
                if (token.cancelled() || !me || me->generation_ != generation) return;
                me->SetMeshVertices(i, std::move(*vertices));
            });
        });
    }
    auto* root = CarController();
    // Wheels move at once on the main thread, even when the meshes follow later from the workers.
    for (std::size_t k = 0; k < wheels.size() && k < damagedWheelData.size(); ++k)
        if (auto* w = wheels[k].get()) w->transform().setLocalPosition(damagedWheelData[k].wheelPosition);
    (void)root;
}

void Qelv_Damage::RepairStep() {
    repairNow = false;
    repaired = true;
    // Raised before the jobs below capture it, so dents still queued are dropped while this
    // repair's own results pass.
    ++generation_;
    const bool background = MultithreadingSupported();
    const auto token = cancellationTokenSource->token();
    for (std::size_t i = 0; i < meshFilters.size() && i < originalMeshData.size(); ++i) {
        if (!background) {
            std::vector<Vec3> out;
            if (RepairVertices(originalMeshData[i].meshVerts, out, minimumVertDistanceForDamagedMesh))
                repaired = false;
            // The target goes back to the original as well; otherwise the next hit would bring the
            // old dents back.
            damagedMeshData[i].meshVerts = out;
            SetMeshVertices(i, std::move(out));
            continue;
        }
        auto original = std::make_shared<const std::vector<Vec3>>(originalMeshData[i].meshVerts);
        auto queue = world().mainThreadShared();
        auto self = vl::refTo(this);
        const unsigned generation = generation_;
        const float minimum = minimumVertDistanceForDamagedMesh;
        world().jobs().post([original, token, queue, self, i, generation, minimum] {
            if (token.cancelled()) return;
            auto out = std::make_shared<std::vector<Vec3>>();
            const bool still = RepairVertices(*original, *out, minimum);
            queue->post([out, still, token, self, i, generation] {
                auto* me = self.get();
                if (token.cancelled() || !me || me->generation_ != generation) return;
                // Stored on the main thread, as the other uses of `damagedMeshData` are there. The
                // size is checked because the lists may have changed meanwhile.
                if (i < me->damagedMeshData.size()) me->damagedMeshData[i].meshVerts = *out;
                me->SetMeshVertices(i, std::move(*out));
                if (still) me->repaired = false;
            });
        });
    }
    for (std::size_t k = 0; k < wheels.size() && k < originalWheelData.size(); ++k) {
        auto* w = wheels[k].get();
        if (!w) continue;
        w->transform().setLocalPosition(originalWheelData[k].wheelPosition);
        // Reset along with the transform, or the next ApplyStep would move the wheel back to its
        // damaged position.
        damagedWheelData[k].wheelPosition = originalWheelData[k].wheelPosition;
        w->transform().setLocalRotation(vl::Quat::identity());
        // Brings back the physics that DetachWheel turned off.
        if (auto* physics = w->WheelCollider(); physics && !physics->enabled()) physics->setEnabled(true);
        w->Inflate();
    }
    for (auto& r : parts)
        if (auto* p = r.get()) p->OnRepair();
    if (auto* root = CarController())
        if (auto* manager = root->Lights())
            for (auto& r : manager->lights)
                if (auto* l = r.get()) l->OnRepair();
    if (repaired) repairNow = false;
}

void Qelv_Damage::Save() {
    // The light list starts empty and gets one entry per light, false for a light that is gone, so
    // entry i matches `lights[i]` on loading.
    damageData = {originalMeshData, damagedMeshData, originalWheelData, damagedWheelData, {}};
    for (auto& r : lights)
        damageData.lightData.push_back(r.get() && r->broken);
    world().settings().setString(saveName + "_DamageData", vl::toJson(damageData));
    world().log().message("Damage Saved For " + RootName());
}

void Qelv_Damage::Load() {
    const std::string key = saveName + "_DamageData";
    const std::string name = RootName();
    if (!world().settings().has(key)) {
        world().log().error("Damage data couldn't found on the vehicle named: " + name + "!");
        return;
    }
    auto record = vl::fromJson<DamageData>(world().settings().getString(key));
    // A record that does not fit this car (another model, a corrupt store) is refused whole.
    auto fits = [this](const DamageData& d) {
        // Counts must match before any entry is read, because the loop below indexes the record by
        // this car's meshes. A record with 12 meshes is refused on a car with 11.
        if (d.originalMeshData.size() != meshFilters.size() ||
            d.damagedMeshData.size() != meshFilters.size() || d.originalWheelData.size() != wheels.size() ||
            d.damagedWheelData.size() != wheels.size())
            return false;
        for (std::size_t i = 0; i < meshFilters.size(); ++i) {
            auto* slot = meshFilters[i].get();
            // A slot without a mesh must have an empty entry, just as CaptureOriginals leaves it.
            const std::size_t n = slot && slot->sharedMesh() ? slot->mesh()->vertexCount() : 0;
            if (d.originalMeshData[i].meshVerts.size() != n || d.damagedMeshData[i].meshVerts.size() != n)
                return false;
        }
        return true;
    };
    if (!record || !fits(record.value())) {
        world().log().error("Damage data couldn't found on the vehicle named: " + name + "!");
        return;
    }
    damageData = std::move(record).value();
    // The stored originals replace the captured ones, so a later repair returns to the shape in
    // the record.
    originalMeshData = damageData.originalMeshData;
    damagedMeshData = damageData.damagedMeshData;
    originalWheelData = damageData.originalWheelData;
    damagedWheelData = damageData.damagedWheelData;
    // The number of lights is not part of the fit check; the loop ends at the shorter list and
    // leaves any other lights as they are.
    for (std::size_t i = 0; i < lights.size() && i < damageData.lightData.size(); ++i)
        if (auto* l = lights[i].get()) l->broken = damageData.lightData[i];
    repairNow = false;
    repaired = false;
    deformingNow = true;
    deformed = false;
    // Raised before ApplyStep, which captures it, so results of earlier work cannot overwrite the
    // loaded shape.
    ++generation_;
    // Called directly instead of waiting for VehicleFrame, so the wheels are in place when this
    // returns, while meshes may still follow from the workers.
    ApplyStep();
    world().log().message("Damage data loaded on vehicle named: " + name);
}

// Removes the stored record only; the damage now on the car stays until it is repaired.
void Qelv_Damage::Delete() {
    world().settings().remove(saveName + "_DamageData");
}
