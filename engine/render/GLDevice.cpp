/*
 * Draws the engine's 3D views, 2D canvas and texture copies through OpenGL. Within a frame,
 * BeginFrame clears the screen target, DrawView renders screen cameras into a separate scene
 * target at the render scale, EndScenePass copies that scene onto the screen target, DrawCanvas
 * draws over it, and Present copies the result to the window. GL copies of meshes, textures and
 * render targets are made on first use, kept in the engine object's own slot and refreshed when
 * its version changes. Owners that die put their GL names in a shared trash list, emptied at the
 * next BeginFrame. The calls here need the GL context to be current.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/Log.h"
#include "engine/render/AlphaTexture.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// GL names of resources whose owners died, deleted at the next frame while the device lives.
struct Trash {
    // Set to false when the device is destroyed. Resources can outlive the device because they
    // share ownership of this list, and their destructors then have nowhere to hand their names.
    bool alive = true;
    std::vector<GLuint> buffers, vaos, textures, framebuffers, renderbuffers;
};
using TrashPtr = std::shared_ptr<Trash>;

// Vertex array and buffers of one mesh. The destructor makes no GL calls and just queues the
// names, so a mesh may be released at a moment when no GL context is current.
struct GLMesh final : GpuResource {
    TrashPtr trash;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // The submeshes share one index buffer, laid end to end. Two submeshes of 36 and 6 indices are
    // stored as (0, 36) and (36, 6).
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes; // first index, index count
    ~GLMesh() override {
        if (!trash || !trash->alive) return;
        trash->vaos.push_back(vao);
        trash->buffers.insert(trash->buffers.end(), {vbo, ibo});
    }
};

// GL copy of a Texture2D or an AlphaTexture. Width, height and levels are those at creation; a
// change of width or height makes the callers replace the whole object instead of resizing it.
struct GLTexture final : GpuResource {
    TrashPtr trash;
    GLuint tex = 0;
    int width = 0, height = 0, levels = 1;
    // Value of the device's frame counter at the last upload, which holds a texture to one
    // ordinary upload per frame. The -1 matches no frame, so the first upload is not held back.
    int uploadedFrame = -1;
    // Sampler state as last set.
    int filter = -1, wrap = -1, baseLevel = -1;
    ~GLTexture() override {
        if (trash && trash->alive) trash->textures.push_back(tex);
    }
};

// Framebuffer with its colour texture and, when multisampled, a second framebuffer that takes the
// drawing. Drawing goes to drawFbo(), while sampling and reading use fbo, so multisampled contents
// must be resolved from msFbo to fbo before they can be seen.
struct GLTarget final : GpuResource {
    TrashPtr trash;
    int width = 0, height = 0, samples = 1, depthBits = 0;
    GLuint fbo = 0, color = 0, depth = 0;       // resolved, sampled and read
    GLuint msFbo = 0, msColor = 0, msDepth = 0; // drawn into when samples > 1
    int filter = -1, wrap = -1;
    GLuint drawFbo() const { return samples > 1 ? msFbo : fbo; }
    // Deletes the GL names now (the device's own targets, or one being remade).
    void DeleteNames() {
        // GL ignores the name 0 in these deletes, so parts that were not created need no test.
        // Zeroing the names afterwards makes a second call harmless and makes EnsureTarget see the
        // target as absent.
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &msFbo);
        glDeleteTextures(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        fbo = msFbo = color = depth = msColor = msDepth = 0;
    }
    ~GLTarget() override {
        // The device's own targets have no trash list and stop here; the device destructor frees
        // them through DeleteNames. Targets of render textures queue their names below, including
        // zeros for absent parts, which EmptyTrash filters out.
        if (!trash || !trash->alive) return;
        trash->framebuffers.insert(trash->framebuffers.end(), {fbo, msFbo});
        trash->textures.push_back(color);
        trash->renderbuffers.insert(trash->renderbuffers.end(), {depth, msColor, msDepth});
    }
};

// Interleaved layout of the mesh vertex buffer. MeshOf describes it to GL with sizeof and
// offsetof, so a changed field needs its attribute call there changed as well.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

struct Program {
    GLuint id = 0;
    // Asks GL by name and returns -1 when the linked program has no such active uniform. The
    // program must already be linked.
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Uniform locations of the lit and unlit programs (unused ones read -1).
struct SurfaceProgram {
    Program p;
    GLint model, normalMatrix, viewProj, baseMapST, baseColor, baseMap, metallic, smoothness, emission, cameraPos,
        lightDir, lightColor, ambient, shadowMatrix, shadowMap, shadowOn, shadowSoft, shadowStrength, shadowTexel,
        shadowNormalOffset, shadowDepthBias, shadowFadeStart, shadowFadeEnd;
    // Must run after a successful link, since locations are assigned then. GL silently ignores a
    // glUniform call on location -1, so uniforms absent from one of the two programs need no
    // special case.
    void Bind() {
        model = p.Loc("uModel");
        normalMatrix = p.Loc("uNormalMatrix");
        viewProj = p.Loc("uViewProj");
        baseMapST = p.Loc("uBaseMapST");
        baseColor = p.Loc("uBaseColor");
        baseMap = p.Loc("uBaseMap");
        metallic = p.Loc("uMetallic");
        smoothness = p.Loc("uSmoothness");
        emission = p.Loc("uEmission");
        cameraPos = p.Loc("uCameraPos");
        lightDir = p.Loc("uLightDir");
        lightColor = p.Loc("uLightColor");
        ambient = p.Loc("uAmbient");
        shadowMatrix = p.Loc("uShadowMatrix");
        shadowMap = p.Loc("uShadowMap");
        shadowOn = p.Loc("uShadowOn");
        shadowSoft = p.Loc("uShadowSoft");
        shadowStrength = p.Loc("uShadowStrength");
        shadowTexel = p.Loc("uShadowTexel");
        shadowNormalOffset = p.Loc("uShadowNormalOffset");
        shadowDepthBias = p.Loc("uShadowDepthBias");
        shadowFadeStart = p.Loc("uShadowFadeStart");
        shadowFadeEnd = p.Loc("uShadowFadeEnd");
    }
};

// Chooses the GL filter for one direction of scaling. Mipmap filters are valid only for
// minification, so magnification gets plain nearest or linear. With mips, Bilinear reads the
// single nearest level while Trilinear blends two.
GLint FilterOf(FilterMode f, bool mips, bool minify) {
    if (f == FilterMode::Point) return minify && mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (!minify || !mips) return GL_LINEAR;
    return f == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Values outside the listed modes fall through to repeat.
GLint WrapOf(TextureWrapMode w) {
    switch (w) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat:
    default: return GL_REPEAT;
    }
}

// Sets the bound texture's filter and wrap where they differ from the cached `filter` and `wrap`.
void SetSampling(FilterMode f, TextureWrapMode w, bool mips, int& filter, int& wrap) {
    // The cache holds the engine's mode, not the GL value, so `mips` must stay the same for the
    // life of a given GL texture. That holds because the level count is fixed when the GLTexture
    // is made, and render targets pass false each time. A cache of -1 forces the first setting.
    if (filter != static_cast<int>(f)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(f, mips, true));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(f, mips, false));
        filter = static_cast<int>(f);
    }
    if (wrap != static_cast<int>(w)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(w));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(w));
        wrap = static_cast<int>(w);
    }
}

// Normal matrix (inverse transpose of the upper 3x3), column-major.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // Normals need the inverse transpose to stay perpendicular to a surface under uneven scale.
    // Reading inv(c, r) while writing column c, row r does the transpose. For a scale of (2, 1,
    // 1), the normal (1, 1, 0) becomes (0.5, 1, 0), which the shader side can then normalise.
    const Matrix4x4 inv = model.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(c, r);
}

// Determinant of the upper 3x3 part. Callers use its sign alone: negative means that the transform
// mirrors, as a scale of (-1, 1, 1) does, and so reverses the triangle winding.
float Det3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The device itself. Programs and small fixed objects are made once by Init, the targets are sized
// on demand, and the methods set the GL state they depend on instead of relying on what an earlier
// call left behind.
class GLDevice final : public Device {
public:
    GLDevice() : trash_(std::make_shared<Trash>()) {}
    ~GLDevice() override;

    bool Init(std::string& error);

    bool isNull() const override { return false; }
    std::string description() const override { return description_; }

    void BeginFrame(int screenWidth, int screenHeight, float renderScale) override;
    void DrawView(const View& view) override;
    void EndScenePass() override;
    void DrawCanvas(const Canvas2D& canvas) override;
    void CreateTarget(RenderTexture& target) override { TargetOf(target); }
    void Blit(const Texture& source, RenderTexture* target) override;
    void ReadPixels(RenderTexture* source, const RectInt& rect, Color32* out) override;
    void Present(int drawableWidth, int drawableHeight) override;

private:
    bool Compile(Program& p, const char* vs, const char* fs, std::string& error);
    void EmptyTrash();

    GLMesh* MeshOf(const Mesh& mesh);
    GLuint TextureOf(const Texture& texture, bool forceUpload);
    GLuint AlphaTextureOf(const AlphaTexture& texture);
    GLTarget* TargetOf(RenderTexture& rt);
    void EnsureTarget(GLTarget& t, int width, int height, int samples, int depthBits, bool stencil);

    void ShadowPass(const View& view);
    void DrawSky(const View& view);
    void DrawSurfaces(const View& view, const std::vector<DrawItem>& items, bool transparent, bool shadows);
    void DrawMesh(const GLMesh& gm, int subMesh);

    std::string description_;
    // Stamped on each GPU resource this device makes. A slot whose owner differs was filled by
    // another device, so its names mean nothing here and the copy is made afresh. The match is
    // also what makes the static_cast of a slot to a GL type valid.
    const uint64_t id_ = GpuResource::NextOwnerId();
    bool es_ = false;
    TrashPtr trash_;
    // Advanced by BeginFrame and compared with uploadedFrame to limit texture uploads.
    int frame_ = 0;

    SurfaceProgram lit_, unlit_;
    Program shadow_, blit_, sky_, canvas_;
    GLint shadowModel_ = -1, shadowViewProj_ = -1, skyInvViewProj_ = -1, skyColor_ = -1, skyHorizon_ = -1,
          canvasScreen_ = -1, canvasAlphaClip_ = -1;
    // Vertex array without attributes, for the full-screen triangles. Core profile GL refuses to
    // draw with no vertex array bound, even when the vertex shader reads no attributes.
    GLuint emptyVao_ = 0;
    GLuint canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
    // One white pixel, used where there is no texture, so that multiplying by it leaves the tint
    // colour as it is.
    GLuint white_ = 0;
    int maxSamples_ = 1; // GL_MAX_SAMPLES, at least 1

    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // World space to shadow-map texture space. DrawView sets it for each view, through ShadowPass
    // or to the identity, before DrawSurfaces hands it to the lit program.
    Matrix4x4 shadowMatrix_;

    int screenW_ = 1, screenH_ = 1;
    float renderScale_ = 1.0f;
    GLTarget screen_;  // full size, colour + depth/stencil: the 2D canvas and screen reads
    GLTarget scene_;   // the screen's 3D pass at the render scale
    GLTarget resolve_; // MSAA and scaled: the resolved 3D pass before scaling
};

GLDevice::~GLDevice() {
    // The order matters: the waiting names are deleted first, then the list is marked dead so that
    // meshes and textures released later queue nothing. The context must still be current for
    // these deletes.
    EmptyTrash();
    trash_->alive = false;
    for (GLTarget* t : {&screen_, &scene_, &resolve_}) t->DeleteNames();
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteBuffers(1, &canvasIbo_);
    for (Program* p : {&lit_.p, &unlit_.p, &shadow_, &blit_, &sky_, &canvas_}) glDeleteProgram(p->id);
}

bool GLDevice::Compile(Program& p, const char* vs, const char* fs, std::string& error) {
    // The version directive has to come first in a GLSL source, so the header goes in front of the
    // shared shader bodies. GLES also needs a default float precision in fragment shaders, which
    // lets one body serve both kinds of GL.
    const char* header = es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        GLuint s = glCreateShader(type);
        // GL joins the two strings into one source. The null length array means that both are
        // zero-terminated.
        const char* parts[2] = {header, body};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader compile failed: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint v = stage(GL_VERTEX_SHADER, vs);
    // The fragment stage is skipped when the vertex stage failed, so `error` keeps the first
    // failure's log. Deleting shader 0 below is ignored by GL.
    const GLuint f = v ? stage(GL_FRAGMENT_SHADER, fs) : 0;
    if (!v || !f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    // On a failed link the program name stays in `p`, and the device destructor deletes it.
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return false;
    }
    return true;
}

bool GLDevice::Init(std::string& error) {
    es_ = !epoxy_is_desktop_gl();
    // Epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33. A
    // desktop context reporting 21 fails with "GL 2.1 is too old".
    const int version = epoxy_gl_version();
    if (es_ ? version < 30 : version < 33) {
        error = "GL " + std::to_string(version / 10) + "." + std::to_string(version % 10) + " is too old";
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    description_ = std::string(renderer ? renderer : "?") + " / " + (ver ? ver : "?");

    if (!Compile(lit_.p, glsl::kLitVertex, glsl::kLitFragment, error)) return false;
    if (!Compile(unlit_.p, glsl::kLitVertex, glsl::kUnlitFragment, error)) return false;
    if (!Compile(shadow_, glsl::kShadowVertex, glsl::kShadowFragment, error)) return false;
    if (!Compile(blit_, glsl::kFullscreenVertex, glsl::kBlitFragment, error)) return false;
    if (!Compile(sky_, glsl::kFullscreenVertex, glsl::kSkyFragment, error)) return false;
    if (!Compile(canvas_, glsl::kCanvasVertex, glsl::kCanvasFragment, error)) return false;
    lit_.Bind();
    unlit_.Bind();
    shadowModel_ = shadow_.Loc("uModel");
    shadowViewProj_ = shadow_.Loc("uViewProj");
    skyInvViewProj_ = sky_.Loc("uInvViewProj");
    skyColor_ = sky_.Loc("uSkyColor");
    skyHorizon_ = sky_.Loc("uHorizonColor");
    canvasScreen_ = canvas_.Loc("uScreenSize");
    canvasAlphaClip_ = canvas_.Loc("uAlphaClip");
    // Sampler uniforms belong to the program and keep their value, so they are set once here. Unit
    // 0 holds the base map and unit 1 the shadow map, which must agree with the units DrawSurfaces
    // binds to.
    for (Program* p : {&lit_.p, &unlit_.p}) {
        glUseProgram(p->id);
        glUniform1i(p->Loc("uBaseMap"), 0);
        glUniform1i(p->Loc("uShadowMap"), 1);
    }
    glUseProgram(blit_.id);
    glUniform1i(blit_.Loc("uSource"), 0);
    glUseProgram(canvas_.id);
    glUniform1i(canvas_.Loc("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glGenBuffers(1, &canvasIbo_);
    // The vertex array records the attribute pointers and the index buffer binding, so it is bound
    // before them and unbound last. It does not record the GL_ARRAY_BUFFER binding, which is why
    // DrawCanvas binds canvasVbo_ again before uploading.
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minification filter expects mipmaps. Without this, a texture with the single
    // level 0 would be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = std::max(1, static_cast<int>(maxSamples));

    // These are also GL's defaults, and suit four-byte pixels at any width. AlphaTextureOf changes
    // the unpack value for one-byte texels and puts it back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Catches an error raised by any of the setup calls above, since GL holds an error flag until
    // it is read.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

// Deletes the queued names in batches. Called from BeginFrame and the destructor, where GL calls
// are expected, rather than from the resource destructors.
void GLDevice::EmptyTrash() {
    auto empty = [](std::vector<GLuint>& names, auto deleteNames) {
        names.erase(std::remove(names.begin(), names.end(), 0u), names.end());
        if (!names.empty()) deleteNames(static_cast<GLsizei>(names.size()), names.data());
        names.clear();
    };
    Trash& t = *trash_;
    empty(t.buffers, glDeleteBuffers);
    empty(t.vaos, glDeleteVertexArrays);
    empty(t.textures, glDeleteTextures);
    empty(t.framebuffers, glDeleteFramebuffers);
    empty(t.renderbuffers, glDeleteRenderbuffers);
}

// ---- resources ----------------------------------------------------------------------------

GLMesh* GLDevice::MeshOf(const Mesh& mesh) {
    auto& slot = mesh.gpu();
    // Reuses the mesh's slot when this device filled it. Otherwise a new vertex array and buffers
    // replace whatever the slot held, and the old object's destructor deals with its names.
    auto* gm = slot && slot->owner == id_ ? static_cast<GLMesh*>(slot.get()) : nullptr;
    if (!gm) {
        auto fresh = std::make_shared<GLMesh>();
        fresh->trash = trash_;
        fresh->owner = id_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        // Bound while the vertex array is bound, so the array remembers this index buffer and
        // DrawMesh needs to bind nothing else. Later uploads refill the same buffer names, so this
        // setup is not repeated.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindVertexArray(0);
        gm = fresh.get();
        slot = std::move(fresh);
    }
    // Unlike textures, meshes have no per-frame limit: a mesh changed between two draws of one
    // frame is uploaded again before the second.
    if (gm->version != mesh.version()) {
        const size_t n = mesh.vertices().size();
        // An attribute list counts as present only when it has one entry per vertex. A missing or
        // mismatched list is replaced by defaults: normal up, uv zero and colour white.
        const bool hasN = mesh.normals().size() == n, hasUV = mesh.uv().size() == n, hasC = mesh.colors().size() == n;
        std::vector<Vertex> verts(n);
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            const Vector3& p = mesh.vertices()[i];
            v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
            const Vector3 nrm = hasN ? mesh.normals()[i] : Vector3::up;
            v.normal[0] = nrm.x, v.normal[1] = nrm.y, v.normal[2] = nrm.z;
            const Vector2 t = hasUV ? mesh.uv()[i] : Vector2::zero;
            v.uv[0] = t.x, v.uv[1] = t.y;
            const Color32 c = hasC ? mesh.colors()[i] : Color32{255, 255, 255, 255};
            v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
        }
        std::vector<uint32_t> indices;
        gm->subMeshes.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& tri = mesh.GetTriangles(s);
            // Recorded before the indices are appended, so the current size is this submesh's
            // first index.
            gm->subMeshes.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tri.size()));
            indices.insert(indices.end(), tri.begin(), tri.end());
        }
        // Binding an index buffer alters the vertex array that is bound at the time. Unbinding
        // first keeps a different mesh's array from being redirected to this index buffer.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gm->version = mesh.version();
        ++stats.uploads;
    }
    return gm;
}

// Returns the GL name for any kind of texture, bringing its contents up to date where needed. The
// known kinds are also left bound on the active unit, because SetSampling acts on the bound
// texture. An unknown kind returns the white pixel without binding it, so callers bind the
// returned name themselves.
GLuint GLDevice::TextureOf(const Texture& texture, bool forceUpload) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
        // Sampling uses the resolved colour texture, which exists for multisampled targets too.
        // TargetOf needs a non-const object because it may create or resize the GL copy in the
        // slot.
        GLTarget* t = TargetOf(const_cast<RenderTexture&>(*rt));
        glBindTexture(GL_TEXTURE_2D, t->color);
        SetSampling(rt->filterMode, rt->wrapMode, false, t->filter, t->wrap);
        return t->color;
    }
    const auto* t2 = dynamic_cast<const Texture2D*>(&texture);
    if (!t2) {
        const auto* alpha = dynamic_cast<const AlphaTexture*>(&texture);
        return alpha ? AlphaTextureOf(*alpha) : white_;
    }
    auto& slot = texture.gpu();
    auto* gt = slot && slot->owner == id_ ? static_cast<GLTexture*>(slot.get()) : nullptr;
    // A changed size discards the GL texture and starts a new one, with its sampler caches back at
    // -1.
    if (gt && (gt->width != t2->width() || gt->height != t2->height())) gt = nullptr;
    if (!gt) {
        auto fresh = std::make_shared<GLTexture>();
        fresh->trash = trash_;
        fresh->owner = id_;
        fresh->width = t2->width();
        fresh->height = t2->height();
        fresh->levels = t2->mipmapCount();
        fresh->version = 0;
        glGenTextures(1, &fresh->tex);
        gt = fresh.get();
        slot = std::move(fresh);
    }
    glBindTexture(GL_TEXTURE_2D, gt->tex);
    // One upload per frame at most; a blit asks for the latest pixels whatever the count.
    if (gt->version != t2->version() && (forceUpload || gt->uploadedFrame != frame_)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->GetPixels32().data());
        if (gt->levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
        // The version moves forward only with an upload. When the frame limit holds an upload
        // back, the mismatch remains and the next use in a later frame catches up.
        gt->version = t2->version();
        gt->uploadedFrame = frame_;
        ++stats.uploads;
    }
    const bool mips = gt->levels > 1;
    SetSampling(t2->filterMode, t2->wrapMode, mips, gt->filter, gt->wrap);
    // Skips the largest levels to apply the quality setting. A limit of 2 makes a 1024-pixel
    // texture sample from its 256-pixel level; the clamp keeps at least the smallest level usable.
    // Textures without mips stay at level 0.
    const int base = mips ? std::clamp(textureMipLimit, 0, gt->levels - 1) : 0;
    if (gt->baseLevel != base) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? gt->levels - 1 : 0);
        gt->baseLevel = base;
    }
    return gt->tex;
}

// R8, read as (1, 1, 1, red); only the rows written since the last upload go up.
GLuint GLDevice::AlphaTextureOf(const AlphaTexture& texture) {
    auto& slot = texture.gpu();
    auto* gt = slot && slot->owner == id_ ? static_cast<GLTexture*>(slot.get()) : nullptr;
    if (gt && (gt->width != texture.width() || gt->height != texture.height())) gt = nullptr;
    // Decides between allocating storage with a full upload and updating rows in storage that
    // already exists.
    const bool fresh = !gt;
    if (fresh) {
        auto made = std::make_shared<GLTexture>();
        made->trash = trash_;
        made->owner = id_;
        made->width = texture.width();
        made->height = texture.height();
        glGenTextures(1, &made->tex);
        gt = made.get();
        slot = std::move(made);
    }
    glBindTexture(GL_TEXTURE_2D, gt->tex);
    if (fresh) {
        // The swizzle makes one-channel coverage read like a white RGBA texture with alpha, so the
        // same canvas shader and blending serve glyph-like masks and ordinary images.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    // One upload per frame at most, as for RGBA textures.
    if (gt->version != texture.version() && (fresh || gt->uploadedFrame != frame_)) {
        const uint8_t* texels = texture.texels().data();
        const AlphaTexture::RowSpan rows = texture.dirtyRows();
        // Rows are tightly packed single bytes. With the usual alignment of 4, GL would step 8
        // bytes per row of a 5-pixel-wide texture and shear the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A fresh texture has no storage, so the whole image goes up whatever the dirty range
        // says. Otherwise rows.begin is inclusive and rows.end exclusive: rows 10 to 14 of a
        // 512-wide texture send 4 rows, starting at byte 5120.
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gt->width, gt->height, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
        else if (rows.begin < rows.end)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.begin, gt->width, rows.end - rows.begin, GL_RED, GL_UNSIGNED_BYTE,
                            texels + static_cast<size_t>(rows.begin) * gt->width);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Called after the rows were handed to GL, and not when the upload was skipped, so that
        // rows waiting for the next frame are not reported as sent.
        texture.MarkUploaded();
        gt->version = texture.version();
        gt->uploadedFrame = frame_;
        ++stats.uploads;
    }
    SetSampling(texture.filterMode, texture.wrapMode, false, gt->filter, gt->wrap);
    return gt->tex;
}

// Makes `t` match the requested size, samples and depth bits, and returns at once when it already
// does, so it is cheap to call for each view. A mismatch deletes the old names and the contents
// with them; the new target starts at transparent black.
void GLDevice::EnsureTarget(GLTarget& t, int width, int height, int samples, int depthBits, bool stencil) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Rounds down to 1, 2, 4 or 8, then caps at what the GPU supports: 6 becomes 4. Doing this
    // before the comparison matters, since comparing the raw request of 6 with a stored 4 would
    // remake the target on every call.
    samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
    samples = std::min(samples, maxSamples_);
    if (t.fbo && t.width == width && t.height == height && t.samples == samples && t.depthBits == depthBits) return;
    t.DeleteNames();
    t.width = width;
    t.height = height;
    t.samples = samples;
    t.depthBits = depthBits;
    // The new texture has its own sampler state, so the cached modes no longer describe it.
    t.filter = t.wrap = -1;
    const GLenum depthFormat = stencil ? GL_DEPTH24_STENCIL8 : (depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24);
    // A combined depth-stencil format needs the combined attachment point for both halves to take
    // effect.
    const GLenum depthAttachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;

    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // Depth belongs to the framebuffer that is drawn into. With multisampling that is msFbo, and
    // the resolved framebuffer holds colour alone.
    if (depthBits > 0 && samples == 1) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
    if (samples > 1) {
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        if (depthBits > 0) {
            glGenRenderbuffers(1, &t.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, t.msDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GL: multisampled render target is incomplete");
    }
    // A new target starts cleared.
    for (GLuint fbo : {t.fbo, t.msFbo}) {
        // A target without multisampling has msFbo 0, and binding 0 would clear the window
        // instead.
        if (!fbo) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // glClear obeys the scissor box and the write masks, so leftovers from earlier drawing are
        // reset first to clear all of the image.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLTarget* GLDevice::TargetOf(RenderTexture& rt) {
    auto& slot = rt.gpu();
    auto* gt = slot && slot->owner == id_ ? static_cast<GLTarget*>(slot.get()) : nullptr;
    if (!gt) {
        auto fresh = std::make_shared<GLTarget>();
        fresh->trash = trash_;
        fresh->owner = id_;
        gt = fresh.get();
        slot = std::move(fresh);
    }
    // Size, sample count and depth are read from the render texture on each call, so a changed
    // property takes effect at the next use, at the cost of the old contents.
    EnsureTarget(*gt, rt.width(), rt.height(), rt.antiAliasing, rt.depth(), false);
    return gt;
}

// ---- frame ------------------------------------------------------------------------------

void GLDevice::BeginFrame(int screenWidth, int screenHeight, float renderScale) {
    // Starting a new frame number lets each changed texture upload once more.
    ++frame_;
    EmptyTrash();
    screenW_ = std::max(1, screenWidth);
    screenH_ = std::max(1, screenHeight);
    // Bounds the 3D pass between a tenth and twice the screen's width and height, whatever scale
    // is asked for.
    renderScale_ = std::clamp(renderScale, 0.1f, 2.0f);
    // The screen target carries a stencil buffer because DrawCanvas builds its masks there.
    EnsureTarget(screen_, screenW_, screenH_, 1, 24, true);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // EndScenePass copies the scene target whenever it exists, even if no camera drew to the
    // screen this frame. Clearing it here keeps last frame's image from showing in that case or
    // outside the camera viewports.
    if (scene_.fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.drawFbo());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Renders the view's shadow casters from the light into a square depth texture, then derives
// shadowMatrix_ for the lit shader. It changes framebuffer and viewport, so DrawView runs it
// before binding its own target.
void GLDevice::ShadowPass(const View& view) {
    const int size = view.light.shadowResolution;
    // The map is remade only when the resolution changes; views with equal resolution share it,
    // each overwriting the previous one after its own surfaces are drawn.
    if (shadowSize_ != size) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTex_);
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling then returns the result of comparing a reference depth with the stored one,
        // where less or equal means lit. This mode requires a shadow sampler in the shader.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment, so the framebuffer is told to draw and read none.
        // glDrawBuffers is used because GLES 3.0 has no glDrawBuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("GL: shadow map incomplete");
        shadowSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on slopes, so that surfaces do not
    // shadow themselves. It is switched off after the loop, or it would shift the visible surfaces
    // too.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, view.light.shadowViewProj.m);
    for (const DrawItem& it : view.shadowCasters) {
        GLMesh* gm = MeshOf(*it.mesh);
        if (it.twoSidedShadows) glDisable(GL_CULL_FACE);
        else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Front faces are clockwise here. A mirroring model matrix turns them
            // counter-clockwise, so the rule flips with the determinant's sign; otherwise the
            // wrong side would be culled.
            glFrontFace(Det3(it.model) < 0.0f ? GL_CCW : GL_CW);
        }
        glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, it.model.m);
        DrawMesh(*gm, it.subMesh);
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // World to map texture space: clip xyz (-1..1) to 0..1.
    Matrix4x4 bias = Matrix4x4::identity;
    // Scale then offset by one half, so -1 becomes 0 and 1 becomes 1. The offset sits in column 3,
    // and the matrix stands on the left so that it applies after the light's projection.
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    shadowMatrix_ = bias * view.light.shadowViewProj;
}

void GLDevice::DrawMesh(const GLMesh& gm, int subMesh) {
    // An out-of-range or empty submesh draws nothing and adds no triangles.
    if (subMesh < 0 || subMesh >= static_cast<int>(gm.subMeshes.size())) return;
    const auto [first, count] = gm.subMeshes[static_cast<size_t>(subMesh)];
    if (count == 0) return;
    glBindVertexArray(gm.vao);
    // With an index buffer bound, the last argument is a byte offset, not a pointer: first index
    // 36 becomes 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    stats.triangles += static_cast<int>(count / 3);
}

void GLDevice::DrawSky(const View& view) {
    // The triangle lies on the far plane: it passes only where the depth is still clear.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less, because the sky's depth equals the cleared depth of 1.0 and
    // a strict test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    // Takes clip-space positions back to world space, undoing the projection first and then the
    // view.
    const Matrix4x4 inv = (view.projection * view.view).inverse();
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, inv.m);
    glUniform3f(skyColor_, view.skyColor.r, view.skyColor.g, view.skyColor.b);
    glUniform3f(skyHorizon_, view.horizonColor.r, view.horizonColor.g, view.horizonColor.b);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Draws one list in the order given; the sorting was done by the caller and matters for
// transparent blending. Opaque items write depth. Transparent ones test it without writing, so
// they are hidden by solid surfaces but not by one another.
void GLDevice::DrawSurfaces(const View& view, const std::vector<DrawItem>& items, bool transparent, bool shadows) {
    const Matrix4x4 viewProj = view.projection * view.view;
    shadows = shadows && shadowTex_ != 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (transparent) {
        glEnable(GL_BLEND);
        // Colour blends as usual, while alpha uses a source factor of one so that coverage
        // accumulates. Alpha 0.5 over 0.5 gives 0.5 + 0.5 × 0.5 = 0.75; the colour factors would
        // give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE1);
    // Without shadows the unit is emptied. Unit 0 is made active again afterwards, since the
    // texture calls in the loop bind to the active unit.
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);

    SurfaceProgram* current = nullptr;
    for (const DrawItem& it : items) {
        // Any shader other than Lit is drawn with the unlit program. Per-view uniforms are sent
        // when the program changes from the previous item, so runs of the same kind cost one
        // switch.
        SurfaceProgram* sp = it.material->shader()->program() == ShaderProgram::Lit ? &lit_ : &unlit_;
        if (sp != current) {
            current = sp;
            glUseProgram(sp->p.id);
            glUniformMatrix4fv(sp->viewProj, 1, GL_FALSE, viewProj.m);
            if (sp == &lit_) {
                const LightView& l = view.light;
                // With no light present the colour is black, which leaves the ambient term without
                // needing a separate shader.
                const Color lc = l.present ? l.color : Color::black;
                glUniform3f(sp->cameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
                glUniform3f(sp->lightDir, l.direction.x, l.direction.y, l.direction.z);
                glUniform3f(sp->lightColor, lc.r, lc.g, lc.b);
                glUniform3f(sp->ambient, view.ambient.r, view.ambient.g, view.ambient.b);
                glUniformMatrix4fv(sp->shadowMatrix, 1, GL_FALSE, shadowMatrix_.m);
                glUniform1f(sp->shadowSoft, l.softShadows ? 1.0f : 0.0f);
                glUniform1f(sp->shadowStrength, l.shadowStrength);
                // Size of one texel in texture coordinates: a 2048 map gives 1/2048. The zero
                // covers a map that has not been made yet.
                glUniform1f(sp->shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
                // The two biases are set in texels and scaled here. The normal offset stays in
                // world units, while the depth bias is divided by the world depth the map covers:
                // 1 × 0.05 / 100 gives 0.0005 of the 0..1 depth range. The lower bound avoids
                // division by zero.
                glUniform1f(sp->shadowNormalOffset, l.shadowNormalBias * l.shadowTexelWorld);
                glUniform1f(sp->shadowDepthBias, l.shadowBias * l.shadowTexelWorld / std::max(l.shadowDepthRange, 1e-3f));
                // Shadows fade out over the last tenth of their distance.
                glUniform1f(sp->shadowFadeStart, l.shadowDistance * 0.9f);
                glUniform1f(sp->shadowFadeEnd, l.shadowDistance);
            }
        }
        const Material& m = *it.material;
        float normal[9];
        NormalMatrix(it.model, normal);
        glUniformMatrix4fv(sp->model, 1, GL_FALSE, it.model.m);
        glUniformMatrix3fv(sp->normalMatrix, 1, GL_FALSE, normal);
        const Color base = m.GetColor("_BaseColor");
        glUniform4f(sp->baseColor, base.r, base.g, base.b, base.a);
        const Vector4 st = m.GetVector("_BaseMap_ST");
        glUniform4f(sp->baseMapST, st.x, st.y, st.z, st.w);
        const Texture* tex = it.mainTexture;
        // Shares ownership of the material's texture until the item is drawn, so the raw pointer
        // taken from it stays valid.
        std::shared_ptr<Texture> held;
        if (!tex) {
            held = m.GetTexture("_BaseMap");
            tex = held.get();
        }
        const GLuint name = tex ? TextureOf(*tex, false) : white_;
        glBindTexture(GL_TEXTURE_2D, name);
        if (sp == &lit_) {
            glUniform1f(sp->metallic, m.GetFloat("_Metallic"));
            glUniform1f(sp->smoothness, m.GetFloat("_Smoothness"));
            // The emission colour counts only while its keyword is enabled; otherwise black adds
            // nothing.
            const Color e = m.IsKeywordEnabled("_EMISSION") ? m.GetColor("_EmissionColor") : Color::black;
            glUniform3f(sp->emission, e.r, e.g, e.b);
            // Set per item, since items of one program may differ in whether they receive shadows.
            glUniform1f(sp->shadowOn, shadows && it.receiveShadows ? 1.0f : 0.0f);
        }
        glFrontFace(Det3(it.model) < 0.0f ? GL_CCW : GL_CW);
        DrawMesh(*MeshOf(*it.mesh), it.subMesh);
        ++stats.drawCalls;
    }
    // Restored because glClear respects the depth mask: a mask left off would keep the next depth
    // clear from working.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Renders one camera: shadow map, target choice, clear, opaque surfaces, sky, then transparent
// surfaces. Views without a target share the scene target and reach the screen in EndScenePass;
// views with one are finished here.
void GLDevice::DrawView(const View& view) {
    const bool shadows = view.light.shadows && !view.shadowCasters.empty();
    if (shadows) ShadowPass(view);
    else shadowMatrix_ = Matrix4x4::identity;

    GLTarget* target = nullptr;
    RectInt vp = view.viewport;
    if (view.target) {
        target = TargetOf(*view.target);
    } else {
        // Screen views are drawn at the scaled size, and the viewport, given in full-size pixels,
        // is scaled to match. At 1920x1080 with scale 0.5, the right half (960, 0, 960, 1080)
        // becomes (480, 0, 480, 540). Using the rounded size for the ratios keeps both consistent,
        // and a tiny viewport keeps at least one pixel.
        const int w = std::max(1, static_cast<int>(std::lround(screenW_ * renderScale_)));
        const int h = std::max(1, static_cast<int>(std::lround(screenH_ * renderScale_)));
        EnsureTarget(scene_, w, h, view.msaaSamples, 24, false);
        target = &scene_;
        const float sx = static_cast<float>(w) / screenW_, sy = static_cast<float>(h) / screenH_;
        vp = RectInt{static_cast<int>(std::lround(vp.x * sx)), static_cast<int>(std::lround(vp.y * sy)),
                     std::max(1, static_cast<int>(std::lround(vp.width * sx))),
                     std::max(1, static_cast<int>(std::lround(vp.height * sy)))};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->drawFbo());
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear ignores the viewport but obeys the scissor, so this confines the clear to the
    // camera's own rectangle and leaves other cameras' images alone.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    // Depth keeps the colour of earlier views and draws over it. Skybox also skips the colour
    // clear, because DrawSky later fills the pixels that no opaque surface covered. Nothing keeps
    // both colour and depth.
    switch (view.clearFlags) {
    case CameraClearFlags::SolidColor:
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Skybox:
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    DrawSurfaces(view, view.opaque, false, shadows);
    // After the opaque surfaces, so that only the pixels they left at the far plane are shaded.
    if (view.clearFlags == CameraClearFlags::Skybox) DrawSky(view);
    DrawSurfaces(view, view.transparent, true, shadows);
    // Framebuffer blits obey the scissor too, so it is turned off before the resolve below.
    glDisable(GL_SCISSOR_TEST);
    // Resolves a multisampled render texture now, so that sampling and ReadPixels see this view.
    // The scene target waits for EndScenePass, which resolves it once for all screen views.
    if (target->samples > 1 && target != &scene_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->fbo);
        glBlitFramebuffer(0, 0, target->width, target->height, 0, 0, target->width, target->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Replaces the whole colour image of the screen target with the scene, so it has to come after the
// screen's views and before DrawCanvas, whose drawing it would overwrite.
void GLDevice::EndScenePass() {
    if (!scene_.fbo) return;
    glDisable(GL_SCISSOR_TEST);
    // With equal sizes this multisampled framebuffer is resolved straight into the screen by the
    // final blit.
    GLuint read = scene_.drawFbo();
    if (scene_.samples > 1 && (scene_.width != screen_.width || scene_.height != screen_.height)) {
        // A multisampled image resolves only at its own size; scale afterwards.
        EnsureTarget(resolve_, scene_.width, scene_.height, 1, 0, false);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
        glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        read = resolve_.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_.fbo);
    // Equal sizes copy pixel for pixel; otherwise linear filtering smooths the scaling.
    const bool same = scene_.width == screen_.width && scene_.height == screen_.height;
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, screen_.width, screen_.height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the 2D batches in order at full screen size, whatever the 3D render scale. Nested masks
// are counted in the stencil buffer, which starts at 0 from BeginFrame.
void GLDevice::DrawCanvas(const Canvas2D& canvas) {
    if (canvas.batches().empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
    glViewport(0, 0, screen_.width, screen_.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    glUseProgram(canvas_.id);
    glUniform2f(canvasScreen_, static_cast<float>(screen_.width), static_cast<float>(screen_.height));
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(Vertex2D)),
                 canvas.vertices().data(), GL_STREAM_DRAW);
    // Fills canvasIbo_, which is bound through the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(uint32_t)),
                 canvas.indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Canvas2D::Batch& b : canvas.batches()) {
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // Rounds outward so that partly covered pixels stay in: 10.4 to 20.2 becomes 10 to 21,
            // a width of 11. The lower bound of zero matters because GL rejects a negative scissor
            // size.
            const int x0 = static_cast<int>(std::floor(b.scissor->xMin())), y0 = static_cast<int>(std::floor(b.scissor->yMin()));
            const int x1 = static_cast<int>(std::ceil(b.scissor->xMax())), y1 = static_cast<int>(std::ceil(b.scissor->yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const bool mask = b.pass != Canvas2D::Pass::Color;
        // MaskPushShow writes the mask's own picture along with the stencil; the remaining mask
        // passes leave the colour untouched.
        const bool color = b.pass == Canvas2D::Pass::Color || b.pass == Canvas2D::Pass::MaskPushShow;
        glColorMask(color, color, color, color);
        glStencilMask(mask ? 0xFF : 0x00);
        // Every pass draws only where the stencil equals the batch's reference. A push at
        // reference 0 raises its pixels to 1, colour batches inside then use reference 1, and a
        // pop at reference 1 lowers them back to 0. A nested push at 1 can raise only pixels
        // already inside the outer mask.
        glStencilFunc(GL_EQUAL, b.stencilRef, 0xFF);
        const GLenum op = b.pass == Canvas2D::Pass::MaskPop ? GL_DECR : (mask ? GL_INCR : GL_KEEP);
        // The third operation applies when the stencil test passes, as the depth test is off.
        // Colour batches keep the value and also have a zero write mask.
        glStencilOp(GL_KEEP, GL_KEEP, op);
        glUniform1f(canvasAlphaClip_, mask ? 0.01f : -1.0f);
        glBindTexture(GL_TEXTURE_2D, b.texture ? TextureOf(*b.texture, false) : white_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Stencil clears obey this mask, so it is opened again after colour batches closed it.
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLDevice::Blit(const Texture& source, RenderTexture* target) {
    // Sampling a texture while rendering into it is undefined in GL, so a copy onto itself is
    // skipped.
    if (target && &source == target) return;
    // Source and destination are both prepared before the framebuffer is bound, because making a
    // target leaves framebuffer 0 bound. Forcing the upload makes the copy use the latest pixels
    // even if the source already went up this frame.
    const GLuint src = TextureOf(source, true);
    GLTarget* dst = target ? TargetOf(*target) : &screen_;
    // TargetOf always yields a framebuffer, so this can be true only for the screen target before
    // the first BeginFrame.
    if (!dst->fbo) EnsureTarget(screen_, screenW_, screenH_, 1, 24, true);
    glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
    glViewport(0, 0, dst->width, dst->height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(blit_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glBindVertexArray(emptyVao_);
    // One triangle covers the viewport, so the source is stretched over the whole destination with
    // its own filter.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++stats.drawCalls;
}

// Reads back pixels, which makes the CPU wait for the drawing issued so far. The caller provides
// room for rect.width × rect.height pixels; four-byte pixels leave no padding between rows.
void GLDevice::ReadPixels(RenderTexture* source, const RectInt& rect, Color32* out) {
    GLTarget* t = source ? TargetOf(*source) : &screen_;
    if (!t->fbo) EnsureTarget(screen_, screenW_, screenH_, 1, 24, true);
    // The resolved framebuffer is read, since glReadPixels cannot read a multisampled one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Copies the screen target into the default framebuffer, stretching it when the drawable's size
// differs. It does not swap the window's buffers, and does nothing before a screen target exists.
void GLDevice::Present(int drawableWidth, int drawableHeight) {
    if (!screen_.fbo) return;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = drawableWidth == screen_.width && drawableHeight == screen_.height;
    glBlitFramebuffer(0, 0, screen_.width, screen_.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

// Needs a current GL context. On failure it returns null with the reason in `error`, and the
// half-built device's destructor releases what Init had made.
std::unique_ptr<Device> CreateGLDevice(std::string& error) {
    auto device = std::make_unique<GLDevice>();
    if (!device->Init(error)) return nullptr;
    return device;
}

} // namespace engine
