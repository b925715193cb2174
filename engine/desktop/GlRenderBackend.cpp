/*
 * Draws the world into an offscreen framebuffer of the display's size, then serves screenshots
 * from it and, when asked, copies it to the window. A frame renders each active camera in depth
 * order: opaque meshes, transparent meshes, then blended effects, with the UI once on top of them
 * all. GPU caches, the quad batch and the framebuffer live in one State object kept between
 * frames. The GL context has to be current on the calling thread for all of this, from
 * construction to destruction.
 */
#include "engine/desktop/GlRenderBackend.h"

#include "engine/desktop/DesktopWindow.h"
#include "engine/desktop/GlResources.h"
#include "engine/desktop/GlUiPass.h"
#include "engine/desktop/GlyphFonts.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vl::desktop {
namespace {

// Passes the world position on to the fragment stage, which needs it for light distances and fog.
// Mesh vertex arrays must use the attribute locations 0 to 3 declared here.
const char* litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Light data is packed into vec4s: position with range in w, colour with the cosine of the half
// cone angle in w, and direction. Falloff is squared, so a light of range 10 at distance 5 gives
// 0.5 * 0.5 = 0.25 of its strength. Normals turned away from the eye are flipped, which lights
// both sides of a surface. With a fog density of 0.05, a point 20 units away keeps exp(-1), about
// 37%, of its own colour.
const char* litFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uTiling;
uniform int uLit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uFog;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
out vec4 frag;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv * uTiling);
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 toEye = uEye - vWorld;
        if (dot(n, toEye) < 0.0) n = -n;
        vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            vec3 l = d / max(dist, 1e-4);
            float att = clamp(1.0 - dist / max(uLightPos[i].w, 1e-3), 0.0, 1.0);
            att *= att;
            if (uLightColor[i].w > -1.5) {
                float cosAngle = dot(-l, uLightDir[i].xyz);
                att *= smoothstep(uLightColor[i].w, uLightColor[i].w + 0.05, cosAngle);
            }
            light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
        }
        c *= light;
    }
    if (uFog.w > 0.0) c = mix(uFog.rgb, c, exp(-uFog.w * length(vWorld - uEye)));
    frag = vec4(c, base.a);
}
)";

// The constructor fills these by position, so the field order here and the list of names there
// must change together.
struct LitUniforms {
    GLint model, viewProj, normalMatrix, color, tex, tiling, lit, sunDir, sunColor, ambient, eye, fog,
        lightCount, lightPos, lightColor, lightDir;
};

// One mesh queued for the current camera. The distance is squared and serves only for sorting. The
// gpu pointer is borrowed from the mesh cache, whose periodic sweep runs after all cameras are
// drawn.
struct MeshDraw {
    Mat4 model;
    const MeshCache::Gpu* gpu;
    std::shared_ptr<Material> material;
    float distance;
};

Vec3 rgb(Color c, float k = 1) {
    return {c.r * k, c.g * k, c.b * k};
}

// Ribbon through points facing the eye, widths and colours from the first point to the last.
void ribbon(QuadBatch& batch, const std::vector<Vec3>& pts, Vec3 eye, float w0, float w1, Color c0,
            Color c1) {
    // A single point has no direction to widen across, and returning here also keeps the division
    // by last away from zero.
    if (pts.size() < 2) return;
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Finds the unit vector across the ribbon at a point, from the line between its neighbours (or
    // the point itself at either end) and the direction to the eye. Both segments meeting at a
    // point get the same vector, so their quads join without a gap. When the line heads straight
    // at the eye or its points coincide, the result is zero and the ribbon narrows to nothing
    // there.
    const auto side = [&](std::size_t i) {
        const Vec3 dir = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
        Vec3 s = cross(dir, eye - pts[i]);
        const float len = s.length();
        return len > 1e-6f ? s / len : Vec3{0, 0, 0};
    };
    const float last = static_cast<float>(pts.size() - 1);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // Positions along the ribbon go by point index, not by length. With 5 points, segment 1
        // runs from 0.25 to 0.5, so a width going from 1 to 0 is 0.75 at its start and 0.5 at its
        // end.
        const float ta = static_cast<float>(i) / last, tb = static_cast<float>(i + 1) / last;
        const Vec3 sa = side(i) * (math::lerp(w0, w1, ta) / 2),
                   sb = side(i + 1) * (math::lerp(w0, w1, tb) / 2);
        const Vec3 q[4] = {pts[i] - sa, pts[i] + sa, pts[i + 1] + sb, pts[i + 1] - sb};
        const Color ca = lerp(c0, c1, ta), cb = lerp(c0, c1, tb);
        // Colours follow the corner order of q: the first two corners sit at the segment's start,
        // the last two at its end.
        const Color cols[4] = {ca, ca, cb, cb};
        batch.quad(q, uv, cols);
    }
}

// A square facing the camera.
void billboard(QuadBatch& batch, Vec3 centre, Vec3 right, Vec3 up, float size, Color c) {
    // The size is the full edge length, so each axis reaches half of it from the centre.
    const Vec3 r = right * (size / 2), u = up * (size / 2);
    const Vec3 q[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    batch.quad(q, uv, c);
}

} // namespace

// What the draw methods share across frames. A zero fbo means no target has been made yet, a zero
// program makes drawScene skip the meshes, and drawn stays false until the first frame is
// complete, which is what readLastFrame checks.
struct GlRenderBackend::State {
    GLuint program = 0;
    std::string programError; // logged with the first frame
    LitUniforms u{};
    MeshCache meshes;
    TextureCache textures;
    QuadBatch batch;
    std::shared_ptr<GlyphFonts> fonts;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    DrawCounter counter;
    long frames = 0;
    bool drawn = false;
};

// Compiles the mesh program at once, so the window's context must already be current. There is no
// world to log to here, so a link error is kept for draw() to report.
GlRenderBackend::GlRenderBackend(DesktopWindow& window, std::shared_ptr<GlyphFonts> fonts) : window_(window) {
    s_ = std::make_unique<State>();
    s_->fonts = std::move(fonts);
    s_->program = linkProgram(litVertex, litFragment, s_->programError);
    auto& u = s_->u;
    const auto at = [&](const char* n) { return glGetUniformLocation(s_->program, n); };
    // Looking up an array by its bare name gives the location of element 0, where the
    // eight-element light uploads start.
    u = {at("uModel"),      at("uViewProj"), at("uNormalMatrix"), at("uColor"),   at("uTex"), at("uTiling"),
         at("uLit"),        at("uSunDir"),   at("uSunColor"),     at("uAmbient"), at("uEye"), at("uFog"),
         at("uLightCount"), at("uLightPos"), at("uLightColor"),   at("uLightDir")};
}

// Deletes GL objects, so it has to run while the window's context is still current.
GlRenderBackend::~GlRenderBackend() {
    if (s_->fbo) glDeleteFramebuffers(1, &s_->fbo);
    if (s_->color) glDeleteRenderbuffers(1, &s_->color);
    if (s_->depth) glDeleteRenderbuffers(1, &s_->depth);
    if (s_->program) glDeleteProgram(s_->program);
}

// Screenshots are taken before the copy to the window and are served even when showInWindow is
// off.
void GlRenderBackend::present(World& world) {
    draw(world);
    serveScreenshots(world);
    if (!showInWindow) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches the frame when the display and the window's drawable area differ: 1280x720 into
    // 2560x1440 turns each pixel into a 2x2 block. Depth is not copied.
    glBlitFramebuffer(0, 0, s_->width, s_->height, 0, 0, window_.drawableWidth(), window_.drawableHeight(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_.swap();
}

namespace {
// CPU time of the calling thread alone, so time spent blocked is not counted. 2 s and 500000 ns
// come out as 2000.5 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
} // namespace

void GlRenderBackend::draw(World& world) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    s_->counter = {};
    // Clearing the text after logging it makes this a single message rather than one per frame.
    if (!s_->programError.empty()) {
        world.log().error("meshes are not drawn: " + s_->programError);
        s_->programError.clear();
    }
    const auto& display = Display::of(world);
    const int w = std::max(display.width, 1), h = std::max(display.height, 1);
    // Storage is allocated again only when the display size changes. The GL names are made once
    // and reused, and the sizes are recorded for the window copy and for reading pixels back.
    if (w != s_->width || h != s_->height || !s_->fbo) {
        if (!s_->fbo) {
            glGenFramebuffers(1, &s_->fbo);
            glGenRenderbuffers(1, &s_->color);
            glGenRenderbuffers(1, &s_->depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, s_->color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, s_->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, s_->fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s_->color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s_->depth);
        s_->width = w, s_->height = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s_->fbo);
    glViewport(0, 0, w, h);
    drawScene(world);
    drawUi(world);
    // Runs first on frame 120 and then on each 120th frame, after this frame's draws have finished
    // with the cached meshes.
    if (++s_->frames % 120 == 0) s_->meshes.sweep();
    s_->drawn = true;
    stats_.drawCalls = s_->counter.calls;
    stats_.triangles = s_->counter.triangles;
    // Both times stop before the screenshots, the window copy and the swap. The wall time also
    // includes any waiting, which the thread's CPU time leaves out.
    stats_.cpuMs = threadCpuMs() - cpuStart;
    stats_.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void GlRenderBackend::drawScene(World& world) {
    auto& S = *s_;
    std::vector<Camera*> cameras;
    for (auto* c : world.findAll<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Lower depths draw first, so higher ones end up on top. The stable sort keeps cameras of
    // equal depth in the order they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Triangles are drawn from both sides, which is why the fragment shader flips normals that
    // face away.
    glDisable(GL_CULL_FACE);
    // With no camera the frame is cleared to black, and draw() still puts the UI on it.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Ambient light and fog come from the active scene alone, while the lights and renderers found
    // below also include the persistent scene.
    auto& lighting = SceneLighting::of(world.scenes().active());
    // the sun: the first lit directional light; the others as point and spot lights
    Vec3 sunDir{0, -1, 0};
    // Black stands for no sun chosen yet. If none turns up it stays black and adds nothing in the
    // shader.
    Color sun = Color::black();
    std::vector<Light*> locals;
    for (auto* l : world.findAll<Light>()) {
        if (!l->isLit()) continue;
        if (l->type == LightType::Directional) {
            if (sun == Color::black()) {
                sunDir = l->transform().forward().normalized();
                sun = l->color * l->intensity;
            }
        } else if (l->type == LightType::Point || l->type == LightType::Spot) {
            locals.push_back(l);
        }
    }
    const auto renderers = world.findAll<Renderer>();
    bool first = true;
    for (Camera* cam : cameras) {
        // The product applies right to left: world to camera first, then projection.
        const Mat4 viewProj = cam->projection() * cam->worldToCamera();
        const Vec3 eye = cam->transform().position();
        const Vec3 camRight = cam->transform().right(), camUp = cam->transform().up();
        // Only the first camera clears the colour, so later ones draw over its picture. They still
        // clear depth, or geometry from an earlier camera would hide theirs.
        if (first) {
            const Color bg = cam->background;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            first = false;
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // meshes: opaque ones now, transparent ones after, back to front
        std::vector<MeshDraw> opaque, transparent;
        for (auto* r : renderers) {
            if (!r->isMeshKind() || !r->isDrawn()) continue;
            std::shared_ptr<const Mesh> mesh;
            if (r->kind() == RendererKind::Skinned)
                mesh = r->skinnedMesh();
            else if (auto* slot = r->entity().get<MeshSlot>())
                mesh = slot->sharedMesh();
            const auto* gpu = S.meshes.get(mesh);
            if (!gpu) continue;
            const auto& mats = r->drawnMaterials();
            // Only the first material is used, for the whole mesh. None at all is allowed and gets
            // a default look in drawOne.
            auto mat = mats.empty() ? nullptr : mats[0];
            const Mat4& model = r->transform().localToWorld();
            // The squared distance orders the same as the real one and saves a square root. It is
            // measured to the entity's position, not to the nearest part of the mesh.
            const float dist = (r->transform().position() - eye).lengthSquared();
            // The material's alpha alone decides this. A mesh with alpha 1 goes with the opaque
            // ones, drawn with blending off, even if its texture has see-through texels.
            const bool clear = mat && mat->color().a < 0.999f;
            (clear ? transparent : opaque).push_back({model, gpu, std::move(mat), dist});
        }
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
        // The shader takes at most eight local lights, so the nearest come first. With 12 lights,
        // the 4 farthest from this camera's eye are left out, and another camera may keep a
        // different eight.
        std::stable_sort(locals.begin(), locals.end(), [&](Light* a, Light* b) {
            return (a->transform().position() - eye).lengthSquared() <
                   (b->transform().position() - eye).lengthSquared();
        });
        // Without a linked program the meshes are skipped, but the effects below still draw.
        if (S.program) {
            glUseProgram(S.program);
            glUniformMatrix4fv(S.u.viewProj, 1, GL_FALSE, viewProj.m);
            const Vec3 sc = rgb(sun), amb = rgb(lighting.ambientColor, lighting.ambientIntensity);
            glUniform3f(S.u.sunDir, sunDir.x, sunDir.y, sunDir.z);
            glUniform3f(S.u.sunColor, sc.x, sc.y, sc.z);
            glUniform3f(S.u.ambient, amb.x, amb.y, amb.z);
            glUniform3f(S.u.eye, eye.x, eye.y, eye.z);
            const Color fc = lighting.fogColor;
            // A density of 0 switches fog off in the shader.
            glUniform4f(S.u.fog, fc.r, fc.g, fc.b, lighting.fog ? lighting.fogDensity : 0.0f);
            const int n = static_cast<int>(std::min<std::size_t>(locals.size(), 8));
            // Four floats for each of the eight slots. Unused slots stay zero and are uploaded
            // too, but the shader's loop stops at the light count.
            float pos[32] = {}, col[32] = {}, dir[32] = {};
            for (int i = 0; i < n; ++i) {
                const Light& l = *locals[static_cast<std::size_t>(i)];
                const Vec3 p = l.transform().position(), d = l.transform().forward().normalized();
                const Vec3 c = rgb(l.color, l.intensity);
                // spotAngle is the full cone, so 60 degrees gives cos(30), about 0.866. Point
                // lights get -2, which no cosine can reach and which fails the shader's test
                // against -1.5, so the cone is skipped.
                const float spotCos =
                    l.type == LightType::Spot ? std::cos(l.spotAngle * 0.5f * math::deg2rad) : -2.0f;
                const float pv[4] = {p.x, p.y, p.z, l.range}, cv[4] = {c.x, c.y, c.z, spotCos},
                            dv[4] = {d.x, d.y, d.z, 0};
                std::copy(pv, pv + 4, pos + 4 * i);
                std::copy(cv, cv + 4, col + 4 * i);
                std::copy(dv, dv + 4, dir + 4 * i);
            }
            glUniform1i(S.u.lightCount, n);
            glUniform4fv(S.u.lightPos, 8, pos);
            glUniform4fv(S.u.lightColor, 8, col);
            glUniform4fv(S.u.lightDir, 8, dir);
            glUniform1i(S.u.tex, 0);
            glActiveTexture(GL_TEXTURE0);
            const auto& library = Textures::of(world);
            const auto drawOne = [&](const MeshDraw& d) {
                // A mesh without a material is drawn light grey, lit and with the plain white
                // texture.
                const Color c = d.material ? d.material->color() : Color{0.7f, 0.7f, 0.7f, 1};
                GLuint tex = 0;
                float tiling = 1;
                bool lit = true;
                if (d.material) {
                    if (auto name = d.material->getTexture("mainTexture"); !name.empty())
                        tex = S.textures.get(library, name, world.log());
                    if (d.material->hasProperty("tiling")) tiling = d.material->getFloat("tiling");
                    lit = d.material->shader() != "unlit";
                }
                glBindTexture(GL_TEXTURE_2D, tex ? tex : S.textures.white());
                glUniformMatrix4fv(S.u.model, 1, GL_FALSE, d.model.m);
                // the inverse transpose keeps normals right under non-uniform scale
                const Mat4 inv = d.model.inverse();
                // GL reads this array column by column, so listing the inverse's rows one after
                // another uploads its transpose. For a scale of 2 along x, the normal's x is
                // multiplied by 0.5. The shader normalizes the result.
                const float nm[9] = {inv.m[0], inv.m[4], inv.m[8], inv.m[1], inv.m[5],
                                     inv.m[9], inv.m[2], inv.m[6], inv.m[10]};
                glUniformMatrix3fv(S.u.normalMatrix, 1, GL_FALSE, nm);
                glUniform4f(S.u.color, c.r, c.g, c.b, c.a);
                glUniform1f(S.u.tiling, tiling);
                glUniform1i(S.u.lit, lit ? 1 : 0);
                glBindVertexArray(d.gpu->vao);
                // The null pointer is a byte offset of 0 into the index buffer recorded in the
                // bound vertex array.
                glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
                ++S.counter.calls;
                S.counter.triangles += d.gpu->indexCount / 3;
            };
            for (const auto& d : opaque)
                drawOne(d);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent meshes are still tested against opaque depth but do not write their own,
            // so one cannot cut out another that is drawn later.
            glDepthMask(GL_FALSE);
            for (const auto& d : transparent)
                drawOne(d);
            // Unbinding keeps later buffer setup from altering the last mesh's vertex array.
            glBindVertexArray(0);
        }

        // effects: blended, tested against the scene but not writing depth
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        auto& batch = S.batch;
        batch.begin(viewProj, S.counter);
        const auto& library = Textures::of(world);
        // Falls back when there is no material, no texture name, or the cache returns 0 for the
        // name.
        const auto textureOf = [&](const std::shared_ptr<Material>& m, GLuint fallback) {
            if (!m) return fallback;
            const auto name = m->getTexture("mainTexture");
            const GLuint t = name.empty() ? 0 : S.textures.get(library, name, world.log());
            return t ? t : fallback;
        };
        const auto tint = [](const std::shared_ptr<Material>& m) { return m ? m->color() : Color::white(); };
        for (auto* r : renderers) {
            if (r->isMeshKind() || !r->isDrawn()) continue;
            const auto& mats = r->drawnMaterials();
            const auto mat = mats.empty() ? nullptr : mats[0];
            if (r->kind() == RendererKind::Trail) {
                const auto& t = static_cast<const Trail&>(*r);
                batch.setTexture(textureOf(mat, S.textures.white()));
                // points run from the oldest to the newest; the start colour is at the entity
                const Color m = tint(mat);
                ribbon(batch, t.points(), eye, t.endWidth, t.startWidth, t.endColor * m, t.startColor * m);
            } else if (r->kind() == RendererKind::Line) {
                const auto& line = static_cast<const Polyline&>(*r);
                // Works on a copy, so moving the points to world space and closing the loop leave
                // the component's own positions alone.
                std::vector<Vec3> pts = line.positions;
                if (!line.useWorldSpace)
                    for (auto& p : pts)
                        p = line.transform().transformPoint(p);
                // Repeating the first point draws the closing segment. With two points it would
                // only retrace the same line.
                if (line.loop && pts.size() > 2) pts.push_back(pts.front());
                batch.setTexture(textureOf(mat, S.textures.white()));
                const Color m = tint(mat);
                ribbon(batch, pts, eye, line.startWidth, line.endWidth, line.startColor * m,
                       line.endColor * m);
            } else if (r->kind() == RendererKind::Particles) {
                const auto& p = static_cast<const Particles&>(*r);
                batch.setTexture(textureOf(mat, S.textures.spot()));
                const auto& pos = p.positions();
                const auto& left = p.remainingLifetimes();
                const Color base = p.startColor * tint(mat);
                // Stops at the shorter of the two lists, so neither is read past its end.
                for (std::size_t i = 0; i < pos.size() && i < left.size(); ++i) {
                    // Particles fade with the life they have left: 0.5 s of a 2 s lifetime gives a
                    // quarter of the alpha. A start lifetime of zero skips the division and keeps
                    // full alpha.
                    const float life = p.startLifetime > 0 ? math::clamp01(left[i] / p.startLifetime) : 1;
                    billboard(batch, pos[i], camRight, camUp, p.startSize, base.withAlpha(base.a * life));
                }
            }
        }
        for (auto* d : world.findAll<Decal>()) {
            if (!d->isActiveAndEnabled() || !d->material || d->fadeFactor <= 0) continue;
            const auto& t = d->transform();
            if ((t.position() - eye).length() > d->drawDistance) continue;
            // across the box at its pivot depth, facing back along the projection
            const Vec3 centre =
                t.transformPoint({(0.5f - d->pivot.x) * d->size.x, (0.5f - d->pivot.y) * d->size.y,
                                  (0.5f - d->pivot.z) * d->size.z});
            // A pivot of 0.5 on each axis puts the centre at the entity itself. A pivot x of 0
            // with a size x of 2 moves it 1 unit along local x.
            const Vec3 r = t.right() * (d->size.x / 2), u = t.up() * (d->size.y / 2);
            const Vec3 q[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
            const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            batch.setTexture(textureOf(d->material, S.textures.white()));
            const Color c = d->material->color();
            batch.quad(q, uv, c.withAlpha(c.a * d->fadeFactor));
        }
        // Additive blending: glares and flares only brighten what lies behind them, and their
        // order among themselves does not matter.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        batch.setTexture(S.textures.spot());
        for (auto* g : world.findAll<Glare>()) {
            if (!g->isActiveAndEnabled() || g->intensity <= 0) continue;
            billboard(batch, g->transform().position(), camRight, camUp, g->scale,
                      g->color.withAlpha(math::clamp01(g->intensity * g->brightness)));
        }
        // Goes through all point and spot lights, including those beyond the eight that light the
        // meshes. Flare brightness sets the size and intensity the opacity.
        for (auto* l : locals)
            if (l->flare)
                billboard(batch, l->transform().position(), camRight, camUp, 0.6f * l->flare->brightness,
                          (l->flare->color * l->color).withAlpha(math::clamp01(l->flare->intensity)));
        // The waiting quads have to be drawn before the blend function changes back.
        batch.flush();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // glClear leaves depth untouched while depth writes are off, and the next camera starts by
        // clearing it.
        glDepthMask(GL_TRUE);
    }
}

void GlRenderBackend::drawUi(World& world) {
    drawUiCanvases(world, s_->batch, s_->textures, s_->fonts.get(), s_->counter);
}

// Returns an empty image until a frame has been drawn, and saveLastFrame relies on that to report
// an error.
ImagePixels GlRenderBackend::readLastFrame() const {
    ImagePixels img;
    if (!s_->drawn) return img;
    img.width = s_->width, img.height = s_->height, img.channels = 3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(img.width) * img.height * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s_->fbo);
    // GL pads rows to 4 bytes by default. At a width of 5, a row of 15 bytes would take 16 and the
    // read would run past this tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads from the bottom row up; pictures start at the top
    img.data.resize(rows.size());
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    const std::size_t stride = static_cast<std::size_t>(img.width) * 3;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * (img.height - 1 - y)), stride,
                    img.data.begin() + static_cast<std::ptrdiff_t>(stride * y));
    return img;
}

bool GlRenderBackend::saveLastFrame(const std::filesystem::path& path, std::string& error,
                                    int superSize) const {
    ImagePixels img = readLastFrame();
    if (img.data.empty()) {
        error = "no frame has been drawn";
        return false;
    }
    // a super-sized shot repeats each pixel (capped like the headless one at 4096 pixels)
    const int k = std::clamp(superSize, 1, std::max(1, 4096 / std::max(img.width, img.height)));
    // For a 1280x720 frame the cap is 4096 / 1280 = 3, so asking for 4 gives 3840x2160. Frames
    // larger than 4096 divide to 0, and the inner max raises that to 1 so the clamp's bounds stay
    // in order.
    if (k > 1) {
        ImagePixels big{img.width * k, img.height * k, 3, {}};
        big.data.resize(static_cast<std::size_t>(big.width) * big.height * 3);
        // Integer division finds the source pixel: with k = 3, columns 3 to 5 all read source
        // column 1.
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                std::copy_n(&img.data[(static_cast<std::size_t>(y / k) * img.width + x / k) * 3], 3,
                            &big.data[(static_cast<std::size_t>(y) * big.width + x) * 3]);
        img = std::move(big);
    }
    return writeImageFile(path, img, error);
}

// Each request gets one attempt and ends up either done or failed, so a failed one is not tried
// again on the next frame. It runs after draw(), so the picture is of the current frame.
void GlRenderBackend::serveScreenshots(World& world) {
    for (auto& shot : FrameSettings::of(world).screenshots()) {
        if (shot.done || shot.failed) continue;
        std::string error;
        if (saveLastFrame(shot.path, error, shot.superSize)) {
            shot.done = true;
        } else {
            shot.failed = true;
            world.log().error("screenshot not saved: " + error);
        }
    }
}

} // namespace vl::desktop
