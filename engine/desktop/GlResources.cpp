/*
 * Turns meshes, textures and quads into OpenGL objects and frees them again. Both caches upload on
 * first request, then compare a stored version and a weak pointer with the source and upload again
 * only when one of them differs. The quad batch gathers vertices on the CPU and issues one draw
 * call per flush, which a new matrix or texture forces. Creation, use and destruction all call
 * OpenGL directly, so the context must be current on the calling thread, in the destructors too.
 */
#include "engine/desktop/GlResources.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace vl::desktop {
namespace {

// Returns 0 on failure with the shader already deleted, so the caller has nothing to release. The
// driver's log is cut to fit 2048 bytes, terminator included.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The text starts right after the opening parenthesis because #version has to come before anything
// else in the source. Locations 0, 1 and 2 must match the attribute setup in the QuadBatch
// constructor.
const char* unlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Texture and vertex colour multiply, so a white texture leaves the vertex colour as it is.
// Discarded fragments write neither colour nor depth; with opaque vertex colour an 8-bit texel of
// alpha 1 gives about 0.0039 and stays, while alpha 0 goes.
const char* unlitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
    frag = vColor * texture(uTex, vUv);
    if (frag.a <= 0.002) discard;
}
)";

} // namespace

// Each failing path deletes what was made before it, so a return of 0 leaves no GL object behind.
GLuint linkProgram(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away together with the program, so
    // nobody has to keep their names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// ---- meshes

MeshCache::~MeshCache() {
    for (auto& [k, g] : meshes_)
        release(g);
}

// Resetting the whole entry zeroes the names, so a second release does nothing and get() sees that
// there is no vertex array yet. It also clears the weak pointer and version.
void MeshCache::release(Gpu& g) {
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g = Gpu{};
}

// The map holds weak pointers and so doesn't keep a mesh alive; its buffers stay allocated until
// this runs or the address is reused. Erasing invalidates pointers that get() returned for the
// erased entries.
void MeshCache::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

const MeshCache::Gpu* MeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    // Creates an empty entry for a mesh not seen before. References into an unordered_map survive
    // later insertions, so the returned pointer stays valid while other meshes are added.
    auto& g = meshes_[mesh.get()];
    // The key is a raw address, which a new mesh may get after the old one died. Only the weak
    // pointer shows that, since both may carry the same version number.
    const bool same = !g.mesh.expired() && g.mesh.lock() == mesh;
    if (same && g.version == mesh->version() && g.vao) return g.indexCount > 0 ? &g : nullptr;
    // A changed version of the same mesh keeps its vertex array and buffers and only refills them
    // below; another mesh at this address starts from nothing.
    if (!same) release(g);
    g.mesh = mesh;
    // Stored before the consistency check, so a mesh that was uploaded once and then became
    // inconsistent is answered from the early return, through indexCount 0, until its version
    // changes.
    g.version = mesh->version();
    if (!mesh->consistent()) {
        g.indexCount = 0;
        return nullptr;
    }
    const auto& pos = mesh->vertices();
    const auto& nor = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors();
    std::vector<float> data;
    data.reserve(pos.size() * 12);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // Missing attributes get defaults, so one vertex layout serves every mesh: normal straight
        // up, uv zero, colour white.
        const Vec3 n = i < nor.size() ? nor[i] : Vec3{0, 1, 0};
        const Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        const Color c = i < col.size() ? col[i] : Color::white();
        data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    std::vector<GLuint> indices(mesh->triangles().begin(), mesh->triangles().end());
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const GLenum usage = mesh->dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    // The element buffer binding is recorded in the bound vertex array, so this must come after
    // glBindVertexArray and the array must be unbound before that binding changes.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), usage);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    // With sizes 3, 3, 2 and 4 the byte offsets come out as 0, 12, 24 and 32 in a stride of 48.
    // The order has to match the floats gathered above.
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    return &g;
}

// ---- textures

TextureCache::~TextureCache() {
    for (auto& [k, e] : byName_)
        if (e.id) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
    if (spot_) glDeleteTextures(1, &spot_);
}

// Leaves the new texture bound on the active unit, which dynamic() relies on to change the filters
// afterwards.
GLuint TextureCache::upload(int w, int h, const std::uint8_t* rgba, bool repeat, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. A leftover alignment of 8 would make GL skip 4 bytes after each row
    // of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The minifying filter has to be set in both cases: GL's default expects mipmaps, and without
    // them the texture is incomplete and can't be sampled properly.
    if (smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return id;
}

GLuint TextureCache::get(const Textures& library, const std::string& name, Log& log) {
    auto tex = library.find(name);
    if (!tex || !tex->consistent()) {
        if (!warned_[name]) {
            warned_[name] = true;
            log.warning("texture \"" + name + "\" " + (tex ? "has the wrong pixel count" : "not found") +
                        "; drawn untextured");
        }
        return 0;
    }
    // The "t:" prefix keeps library names apart from the "d:" keys of dynamic(), which share this
    // map.
    auto& e = byName_["t:" + name];
    // The source is compared too, because a texture object replaced under the same name can have
    // the same version.
    if (e.id && e.version == tex->version && e.source.lock() == tex) return e.id;
    // A new texture is made instead of refilling the old one, as size, wrap and filter may all
    // have changed. Ids returned earlier for this name are invalid from here on.
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = upload(tex->width, tex->height, tex->rgba.data(), tex->repeat, tex->smooth);
    e.version = tex->version;
    e.source = tex;
    return e.id;
}

// Width and height must stay those of the first call for a key, since later versions are written
// into the existing storage. The pixels must hold width * height * 4 bytes.
GLuint TextureCache::dynamic(const std::string& key, int w, int h, const std::vector<std::uint8_t>& rgba,
                             unsigned version) {
    auto& e = byName_["d:" + key];
    if (!e.id) {
        e.id = upload(w, h, rgba.data(), false, false);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        e.version = version;
    } else if (e.version != version) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        e.version = version;
    }
    return e.id;
}

GLuint TextureCache::white() {
    if (!white_) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        white_ = upload(1, 1, px, true, false);
    }
    return white_;
}

GLuint TextureCache::spot() {
    if (!spot_) {
        constexpr int n = 32;
        std::vector<std::uint8_t> px(n * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // Distance from the centre, 0 to 1, taken at pixel centres. The clamp keeps the
                // corners transparent; past 1 the squared falloff below would rise again.
                const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Only alpha varies, the colour stays white. Halfway out, d = 0.5 gives 0.25 * 255
                // = 63.75, stored as 63.
                px[(y * n + x) * 4 + 3] = static_cast<std::uint8_t>((1 - d) * (1 - d) * 255.0f);
            }
        spot_ = upload(n, n, px.data(), false, true);
    }
    return spot_;
}

// ---- quads

QuadBatch::QuadBatch() {
    std::string error;
    // If linking fails program_ stays 0, and flush() then throws the gathered vertices away
    // without drawing.
    program_ = linkProgram(unlitVertex, unlitFragment, error);
    viewProj_ = glGetUniformLocation(program_, "uViewProj");
    texture_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void QuadBatch::begin(const Mat4& viewProjection, DrawCounter& counter) {
    // Quads gathered so far belong to the old matrix and counter, so they are drawn before either
    // is replaced. The counter is kept by address and must outlive the flushes that follow.
    flush();
    matrix_ = viewProjection;
    counter_ = &counter;
}

// Binds nothing yet; flush() does. Skipping an unchanged texture is what lets many quads share one
// draw call.
void QuadBatch::setTexture(GLuint texture) {
    if (texture == current_) return;
    flush();
    current_ = texture;
}

void QuadBatch::quad(const Vec3 c[4], const Vec2 uv[4], Color color) {
    const Color colors[4] = {color, color, color, color};
    quad(c, uv, colors);
}

void QuadBatch::quad(const Vec3 c[4], const Vec2 uv[4], const Color col[4]) {
    // Two triangles along the diagonal from corner 0 to corner 2. There is no index buffer, so a
    // quad costs six vertices.
    static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.push_back(
            {c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, col[i].r, col[i].g, col[i].b, col[i].a});
}

// Blend and depth state apply at this moment, not when quad() was called, so callers flush before
// changing them. Ten quads make 60 vertices, counted as one call and 20 triangles.
void QuadBatch::flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    glUseProgram(program_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, matrix_.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, current_);
    glUniform1i(texture_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    if (counter_) {
        ++counter_->calls;
        counter_->triangles += static_cast<int>(vertices_.size() / 3);
    }
    vertices_.clear();
}

} // namespace vl::desktop
