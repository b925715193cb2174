#pragma once
// What the OpenGL drawing keeps on the GPU: shader programs, meshes (re-uploaded when their
// version changes, dropped when the mesh is gone), textures by name, and a batch of
// camera-facing or screen quads (pos, uv, colour) for effects, UI and text.
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vl {
class Log;
}

namespace vl::desktop {

// Linked program; 0 with the compiler's message in error.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Counts the draw calls of a frame.
struct DrawCounter {
    int calls = 0;
    int triangles = 0;
};

class MeshCache {
public:
    struct Gpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        unsigned version = 0;
        std::weak_ptr<const Mesh> mesh; // a reused address is told apart from the mesh that was here
    };
    ~MeshCache();
    // The uploaded mesh, or null for an empty or inconsistent one.
    const Gpu* get(const std::shared_ptr<const Mesh>& mesh);
    // Frees meshes that no longer exist.
    void sweep();
    std::size_t size() const { return meshes_.size(); }

private:
    static void release(Gpu& g);
    std::unordered_map<const Mesh*, Gpu> meshes_;
};

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();
    // The texture by name from the world's library, or 0 (and one warning per name) when missing.
    GLuint get(const Textures& library, const std::string& name, Log& log);
    // A 1x1 white texture (for untextured quads and meshes).
    GLuint white();
    // A soft round spot (particles, glare).
    GLuint spot();
    // An RGBA texture updated from memory when its version changes.
    GLuint dynamic(const std::string& key, int width, int height, const std::vector<std::uint8_t>& rgba,
                   unsigned version);

private:
    struct Entry {
        GLuint id = 0;
        unsigned version = 0;
        std::weak_ptr<const Texture> source;
    };
    static GLuint upload(int w, int h, const std::uint8_t* rgba, bool repeat, bool smooth);
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::string, bool> warned_;
    GLuint white_ = 0, spot_ = 0;
};

struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

// Triangles with one texture at a time, drawn by the unlit program; a change of texture
// or matrix flushes what was gathered.
class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    void begin(const Mat4& viewProjection, DrawCounter& counter);
    void setTexture(GLuint texture);
    // Corners in order bottom-left, top-left, top-right, bottom-right, with their uvs.
    void quad(const Vec3 corners[4], const Vec2 uvs[4], Color color);
    void quad(const Vec3 corners[4], const Vec2 uvs[4], const Color colors[4]);
    void flush();

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewProj_ = -1, texture_ = -1;
    GLuint current_ = 0;
    Mat4 matrix_ = Mat4::identity();
    DrawCounter* counter_ = nullptr;
    std::vector<QuadVertex> vertices_;
};

} // namespace vl::desktop
