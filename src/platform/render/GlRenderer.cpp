/*
 * Draws a scene with OpenGL or OpenGL ES. Each camera first fills the sun's shadow map if shadows
 * are on, then draws sky, meshes and billboards into an offscreen view; that view is resolved and
 * composited into the output, and the overlay goes on top. init must succeed before the first
 * frame, with the context current. GL names are created on first use and stored on the meshes,
 * textures and targets, marked with the renderer's context number. The shadow and colour passes
 * share one collector, so each must draw its batches before the next collect.
 */
#include "platform/render/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/StaticChunks.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace tp {
namespace {

// Gives each renderer its own number, by which a resource can tell whether its stored GL names
// belong to the renderer now using it.
uint32_t nextContextId = 1;

struct Program {
    GLuint id = 0;
    // Returns -1 for a name the linked program does not use, and GL ignores uniform writes to -1.
    // Callers can therefore set a uniform without checking for it.
    GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Returns a shader the caller must delete, or 0 with the compiler's log in error, in which case
// the failed shader is already gone.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// GL names of a destroyed resource, waiting for flushPending. What a, b and c hold depends on the
// kind.
struct Pending {
    GpuResource::Kind kind;
    uint32_t a, b, c;
};

// An offscreen colour + depth pair (multisampled renderbuffers, or a texture when samples = 0)
// with a plain texture to resolve into.
struct ViewTarget {
    // A sample count of -1 matches no request, since callers pass 0 or more, so the first
    // ensureView always builds the target.
    int w = 0, h = 0, samples = -1;
    GLuint fbo = 0, color = 0, depth = 0;  // draw target
    GLuint resolveFbo = 0, resolveTex = 0; // sampled by the composite pass
};

} // namespace

struct GlRenderer::Impl {
    bool es = false;
    uint32_t context = 0;
    Program mesh, depth, sky, composite, billboard, ui;
    GLuint emptyVao = 0, whiteTex = 0, dummyShadow = 0;
    GLuint instanceVbo = 0;
    // Counted in instances, while bbCapacity counts floats, uiVCap vertices and uiICap indices.
    // Mixing the units would make a buffer too small for its upload.
    size_t instanceCapacity = 0;
    GLuint bbVao = 0, bbQuad = 0, bbInstances = 0;
    size_t bbCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    size_t uiVCap = 0, uiICap = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // Screen cameras share screenView and cameras with an image use otherView, so switching
    // between the two kinds does not rebuild a view of another size.
    ViewTarget screenView, otherView;
    std::vector<Pending> pending;
    std::vector<float> bbData;
    SceneCollector collector;
    StaticChunks chunks;
    std::vector<Camera*> cameras;
    // Points at the owning renderer's counters; the constructor sets it before anything can draw.
    RenderStats* stats = nullptr;

    // GLSL wants the version line first, so this goes before the prelude and the body. ES fragment
    // shaders have no default float precision, which makes the precision line necessary there.
    std::string header() const {
        return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                  : "#version 330 core\nprecision highp float;\n";
    }

    bool build(Program& p, const char* vs, const char* fs, std::string& error, const char* vsPrelude = "") {
        GLuint v = compile(GL_VERTEX_SHADER, header() + vsPrelude + vs, error);
        if (!v) return false;
        GLuint f = compile(GL_FRAGMENT_SHADER, header() + fs, error);
        if (!f) return glDeleteShader(v), false;
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        // Once the program is linked the shaders are no longer needed on their own; GL keeps
        // attached ones alive until the program goes.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            error = log;
            return false;
        }
        return true;
    }

    // Needs the renderer's context to be current. For a mesh the three names are a buffer, its
    // vertex array and a second buffer; for a render target they are framebuffer, texture and
    // depth buffer. GL skips names that are 0, so partly built resources need no special case.
    void flushPending() {
        for (const Pending& p : pending) {
            if (p.kind == GpuResource::Kind::Mesh) {
                glDeleteBuffers(1, &p.a);
                glDeleteVertexArrays(1, &p.b);
                glDeleteBuffers(1, &p.c);
            } else if (p.kind == GpuResource::Kind::Texture) {
                glDeleteTextures(1, &p.a);
            } else {
                glDeleteFramebuffers(1, &p.a);
                glDeleteTextures(1, &p.b);
                glDeleteRenderbuffers(1, &p.c);
            }
        }
        pending.clear();
    }

    // Returns the GL name, uploading the pixels first if the texture is new or its version
    // changed. An up-to-date texture is not bound here, so callers bind the result themselves.
    GLuint texture(const Texture* t) {
        if (!t) return whiteTex;
        auto* tex = const_cast<Texture*>(t);
        // Names from another context mean nothing here, so they are forgotten rather than deleted,
        // and the texture is uploaded again.
        if (tex->gpuContext != context) {
            tex->gpuHandle = 0;
            tex->gpuVersion = 0;
            tex->gpuContext = context;
        }
        if (tex->gpuHandle && tex->gpuVersion == tex->version()) return tex->gpuHandle;
        if (!tex->gpuHandle) glGenTextures(1, &tex->gpuHandle);
        glBindTexture(GL_TEXTURE_2D, tex->gpuHandle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->pixels().data());
        // Filter and wrap are applied only along with an upload, so changing them on a texture
        // takes effect with its next version.
        const GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        tex->gpuVersion = tex->version();
        return tex->gpuHandle;
    }

    // Uploads the mesh when new or changed; binds its vertex array.
    void bindMesh(Mesh& m) {
        if (m.gpuContext != context) {
            m.gpuHandle = m.gpuExtra = m.gpuExtra2 = 0;
            m.gpuVersion = 0;
            m.gpuContext = context;
        }
        // gpuExtra is the vertex array, gpuHandle the vertex buffer and gpuExtra2 the index
        // buffer. The vertex array remembers both buffers, so an unchanged mesh needs just this
        // one bind.
        if (m.gpuExtra && m.gpuVersion == m.version()) {
            glBindVertexArray(m.gpuExtra);
            return;
        }
        if (!m.gpuExtra) {
            glGenVertexArrays(1, &m.gpuExtra);
            glGenBuffers(1, &m.gpuHandle);
            glGenBuffers(1, &m.gpuExtra2);
        }
        // Only the first blend shape reaches the GPU, which matches the single weight a
        // MeshRenderer stores.
        const BlendShape* shape = m.blendShapes.empty() ? nullptr : &m.blendShapes[0];
        const size_t n = m.positions.size();
        // Each vertex takes 18 floats: position 3, normal 3, colour 4, uv 2, position delta 3,
        // normal delta 3. Arrays shorter than the positions are filled up with an upward normal,
        // white and zeros, so optional data may be missing or incomplete.
        std::vector<float> v(n * 18, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            float* o = &v[i * 18];
            const glm::vec3 nr = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f);
            const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.0f);
            const glm::vec3 dp =
                shape && i < shape->deltaPositions.size() ? shape->deltaPositions[i] : glm::vec3(0.0f);
            const glm::vec3 dn =
                shape && i < shape->deltaNormals.size() ? shape->deltaNormals[i] : glm::vec3(0.0f);
            const float all[18] = {m.positions[i].x,
                                   m.positions[i].y,
                                   m.positions[i].z,
                                   nr.x,
                                   nr.y,
                                   nr.z,
                                   c.x,
                                   c.y,
                                   c.z,
                                   c.w,
                                   uv.x,
                                   uv.y,
                                   dp.x,
                                   dp.y,
                                   dp.z,
                                   dn.x,
                                   dn.y,
                                   dn.z};
            std::copy(all, all + 18, o);
        }
        // The vertex array must be bound before the index buffer, because the index buffer binding
        // is recorded in it.
        glBindVertexArray(m.gpuExtra);
        glBindBuffer(GL_ARRAY_BUFFER, m.gpuHandle);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        const GLsizei stride = 18 * sizeof(float);
        const int sizes[6] = {3, 3, 4, 2, 3, 3};
        size_t offset = 0;
        // The byte offsets come out as 0, 12, 24, 40, 48 and 60 within a stride of 72. The sizes
        // must stay in step with the order in which the floats were packed above.
        for (int a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(GLuint(a));
            glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset));
            offset += size_t(sizes[a]) * sizeof(float);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuExtra2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        // Attributes 6 to 10 advance once per instance. Their pointers are not set here, so
        // pointInstances has to follow bindMesh before a draw.
        for (GLuint a = 6; a < 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.gpuVersion = m.version();
    }

    // Points the bound vertex array's instance attributes (matrix columns, tint) at instance
    // `first` of the buffer.
    void pointInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The vertex array keeps the pointers of its last batch, so they are set again for each
        // one. An instance is 80 bytes: with first = 3 the base is 240, and attribute 7 starts at
        // 256.
        const size_t base = size_t(first) * sizeof(DrawInstance);
        for (GLuint a = 0; a < 5; ++a)
            glVertexAttribPointer(6 + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
    }

    void uploadInstances(const std::vector<DrawInstance>& m) {
        static_assert(sizeof(DrawInstance) == 5 * sizeof(glm::vec4), "instances are read as five vec4");
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Grows to at least double plus 64 so that slowly rising counts do not reallocate each
        // frame: from 0, 10 instances reserve 64, and 65 then reserve 192. The buffer keeps its
        // name, so vertex arrays that refer to it stay valid.
        if (m.size() > instanceCapacity) {
            instanceCapacity = std::max(m.size(), instanceCapacity * 2 + 64);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(DrawInstance)), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        if (!m.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m.size() * sizeof(DrawInstance)), m.data());
    }

    // Rebuilds the view only when its size or sample count differs from the last request;
    // otherwise it costs nothing.
    void ensureView(ViewTarget& v, int w, int h, int samples) {
        if (v.w == w && v.h == h && v.samples == samples) return;
        if (v.fbo) {
            glDeleteFramebuffers(1, &v.fbo);
            glDeleteFramebuffers(1, &v.resolveFbo);
            glDeleteTextures(1, &v.resolveTex);
            glDeleteRenderbuffers(1, &v.depth);
            // A colour renderbuffer exists only in the multisampled layout; without samples the
            // colour goes into resolveTex, deleted above.
            if (v.samples > 0) glDeleteRenderbuffers(1, &v.color);
        }
        v = {};
        v.w = w, v.h = h, v.samples = samples;
        glGenTextures(1, &v.resolveTex);
        glBindTexture(GL_TEXTURE_2D, v.resolveTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &v.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, v.resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.resolveTex, 0);
        glGenRenderbuffers(1, &v.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, v.depth);
        // Multisampled views draw into renderbuffers, which cannot be sampled, so resolve() must
        // copy them into resolveTex before compositing.
        if (samples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glGenRenderbuffers(1, &v.color);
            glBindRenderbuffer(GL_RENDERBUFFER, v.color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glGenFramebuffers(1, &v.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, v.color);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            v.fbo = v.resolveFbo;
            glGenFramebuffers(1, &v.fbo); // separate name so deletion stays symmetric
            glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
            // Without samples the draw framebuffer writes straight into the texture the composite
            // pass reads, so resolve() has nothing to copy.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.resolveTex, 0);
        }
        // Relies on both branches leaving v.fbo bound and v.depth allocated with the same sample
        // count as the colour; mixed counts would make the framebuffer incomplete.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, v.depth);
    }

    // Keeps the texture and framebuffer names and replaces just the storage when the preset's
    // resolution changes.
    void ensureShadow(int size) {
        if (shadowSize == size) return;
        if (!shadowTex) glGenTextures(1, &shadowTex);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of testing a depth against the map
        // instead of the stored depth, and linear filtering can then soften the edge between lit
        // and shadowed texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, so desktop GL is told not to expect one. ES has no
        // glDrawBuffer call.
        if (!es) glDrawBuffer(GL_NONE);
        shadowSize = size;
    }

    // Builds the image's GL objects on first use in this context. The size is read only then,
    // because an existing framebuffer is returned as it is.
    void ensureTarget(RenderTarget& t) {
        if (t.context != context) t.framebuffer = t.colorTexture = t.depthBuffer = 0, t.context = context;
        if (t.framebuffer) return;
        glGenTextures(1, &t.colorTexture);
        glBindTexture(GL_TEXTURE_2D, t.colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &t.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width(), t.height());
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depthBuffer);
    }

    // The sun's orthographic view around the part of the camera frustum that gets shadows. The
    // map covers the slice's bounding sphere (steady as the camera turns); casterCull is the
    // tighter box of what can shadow the slice: its extent across the sun's rays, from the sun
    // down to the slice's far side.
    glm::mat4 lightViewProj(const glm::mat4& camViewProj, float nearC, float farC, const glm::vec3& sunDir,
                            glm::mat4& casterCull) {
        // The shadowed slice ends at the shadow distance or at the far plane, whichever is nearer.
        const float shadowFar = std::min(farC, RenderSettings::instance().shadowDistance);
        const glm::mat4 inv = glm::inverse(camViewProj);
        // Depth of shadowFar in NDC for a standard perspective matrix.
        const float a = (farC + nearC) / (farC - nearC), b = 2.0f * farC * nearC / (farC - nearC);
        // nearC and farC must be those used in camViewProj. With near 1 and far 100, a and b are
        // about 1.0202 and 2.0202, so a shadow distance of 50 gives 0.9798, while 1 gives -1 and
        // 100 gives 1.
        const float ndcFar = a - b / shadowFar;
        glm::vec3 corners[8];
        int k = 0;
        // Unprojects the eight corners of the slice, the near plane's four first; each must be
        // divided by w to become a world position.
        for (float z : {-1.0f, ndcFar})
            for (float y : {-1.0f, 1.0f})
                for (float x : {-1.0f, 1.0f}) {
                    glm::vec4 p = inv * glm::vec4(x, y, z, 1.0f);
                    corners[k++] = glm::vec3(p) / p.w;
                }
        glm::vec3 centre(0.0f);
        for (auto& c : corners) centre += c / 8.0f;
        float radius = 0.0f;
        for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
        // Rounding up to a whole unit hides small numeric changes in the radius, which would
        // otherwise alter the texel size and undo the snapping below.
        radius = std::ceil(radius);
        // lookAt cannot build a frame when the up vector is parallel to the view direction, so a
        // nearly vertical sun uses z as up.
        const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // The eye sits 60 units outside the sphere on the sun's side, so objects between the sun
        // and the slice can still cast into it.
        glm::mat4 view = glm::lookAt(centre - sunDir * (radius + 60.0f), centre, up);
        // Snap to whole shadow texels so the edges do not crawl as the camera moves.
        const float texel = 2.0f * radius / float(std::max(shadowSize, 1));
        // The world origin serves as a fixed reference point. With a texel of 0.1 and the origin
        // at x 3.27, it snaps to 3.2 and the view shifts by -0.07, so camera movement shifts the
        // map by whole texels.
        glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
        glm::vec3 lo(radius), hi(-radius);
        for (auto& c : corners) {
            const glm::vec3 l = glm::vec3(view * glm::vec4(c, 1.0f));
            lo = glm::min(lo, l);
            hi = glm::max(hi, l);
        }
        // View space looks down -z: the slice's far side is its lowest z.
        casterCull = glm::ortho(lo.x, hi.x, lo.y, hi.y, 0.1f, -lo.z) * view;
        // From the eye the sphere spans depths 60 to 2 * radius + 60, so the far plane leaves
        // another 60 units behind it.
        return glm::ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + 120.0f) * view;
    }

    // A moving group's model matrices into the texture its vertices read (rows of 256, four
    // texels each), on unit 7.
    void uploadSlotModels(const std::vector<glm::mat4>& m) {
        constexpr int perRow = 256;
        // The division rounds up: 300 matrices need 2 rows, the second holding 44 of them in 176
        // texels.
        const int n = int(m.size()), rows = (n + perRow - 1) / perRow;
        glActiveTexture(GL_TEXTURE7);
        if (!modelTex) {
            glGenTextures(1, &modelTex);
            glBindTexture(GL_TEXTURE_2D, modelTex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, modelTex);
        // The texture only grows, so smaller groups reuse it and leave old rows beyond their own
        // untouched.
        if (rows > modelRows) {
            modelRows = rows;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4 * perRow, rows, 0, GL_RGBA, GL_FLOAT, nullptr);
        }
        // Full rows go up in one call and the last row separately with its real width; sending it
        // at full width would read past the end of the vector.
        if (rows > 1)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4 * perRow, rows - 1, GL_RGBA, GL_FLOAT, m.data());
        if (rows > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows - 1, 4 * (n - (rows - 1) * perRow), 1, GL_RGBA, GL_FLOAT,
                            m.data() + size_t(rows - 1) * perRow);
    }
    GLuint modelTex = 0;
    int modelRows = 0;

    // Draws what the latest collect() produced. The given program must already be in use, because
    // uniform writes go to the current program.
    void drawBatches(bool depthOnly, const Program& program) {
        const auto& batches = collector.batches();
        // One upload serves the whole pass; each batch then finds its instances through
        // firstInstance.
        uploadInstances(collector.instances());
        const GLint blendLoc = program.loc("uBlend"), fromTexture = program.loc("uFromTexture");
        for (const DrawBatch& b : batches) {
            if (!depthOnly) setMaterial(*b.material, b.receiveShadows);
            // A mesh without blend shapes gets weight 0, whatever the batch carries.
            glUniform1f(blendLoc, b.mesh->blendShapes.empty() ? 0.0f : b.blendWeight);
            if (b.slotModels) uploadSlotModels(*b.slotModels);
            glUniform1i(fromTexture, b.slotModels ? 1 : 0);
            bindMesh(*b.mesh);
            pointInstances(b.firstInstance);
            size_t indexCount = b.mesh->indices.size();
            if (b.slotIndices) {
                // Only the members in view: their indices over the start of the mesh's own.
                indexCount = std::min(b.slotIndices->size(), indexCount);
                // Writes into the index buffer of the vertex array that bindMesh just bound. The
                // count is capped at the mesh's own index count, the size of that buffer. The full
                // index list is overwritten by this, so such a mesh depends on its batch supplying
                // slotIndices on later draws too.
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexCount * sizeof(uint32_t)),
                                b.slotIndices->data());
            }
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr,
                                    GLsizei(b.instanceCount));
            stats->drawCalls++;
            const uint64_t triangles = b.slotIndices ? indexCount / 3 : uint64_t(b.mesh->triangleCount()) * b.instanceCount;
            // Shadow draws are counted in the totals as well as in their own counters, so the
            // shadow figures are a part of the totals, not an addition to them.
            if (depthOnly) stats->shadowDrawCalls++, stats->shadowTriangles += triangles;
            stats->triangles += triangles;
        }
        // Unbinding keeps a later index buffer binding from being recorded in the last mesh's
        // vertex array.
        glBindVertexArray(0);
    }

    void bindTex(int unit, GLuint tex) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, tex);
    }
    // Uploads (if needed) on the unit it is bound to, so an upload never disturbs another unit.
    void bindTex(int unit, const Texture* t) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture(t));
    }

    // Expects the mesh program to be in use, since it sets that program's uniforms for the next
    // draw.
    void setMaterial(const Material& m, bool receiveShadows) {
        const Program& p = mesh;
        glUniform1i(p.loc("uShader"), int(m.shader()));
        Texture* main = m.getTexture("_MainTex");
        if (!main) main = m.getTexture("_BaseMap");
        glUniform1f(p.loc("uHasMain"), main ? 1.0f : 0.0f);
        // With no main texture this binds the white one, so unit 0 does not keep the previous
        // material's image.
        bindTex(0, static_cast<const Texture*>(main));
        if (m.shader() == Material::Shader::Character) {
            // The order matters: entry i goes to unit 1 + i, and init points uSkin, uShirt,
            // uPants, uShoes and uPaint at units 1 to 5 in the same order.
            const char* names[5] = {"skin", "shirt", "pants", "schoenen", "facepaint"};
            float on[5];
            for (int i = 0; i < 5; ++i) {
                Texture* t = m.getTexture(names[i]);
                on[i] = t ? 1.0f : 0.0f;
                bindTex(1 + i, static_cast<const Texture*>(t));
            }
            glUniform4f(p.loc("uLayerOn0"), on[0], on[1], on[2], on[3]);
            glUniform1f(p.loc("uLayerOn4"), on[4]);
            glUniform4fv(p.loc("uShirtColor"), 1, glm::value_ptr(m.getColor("shirt_color")));
            glUniform4fv(p.loc("uPantsColor"), 1, glm::value_ptr(m.getColor("pants_color")));
            glUniform4fv(p.loc("uPaintColor"), 1, glm::value_ptr(m.getColor("facepaint_color")));
        }
        glUniform1f(p.loc("uShadowOn"), receiveShadows && shadowsThisView ? 1.0f : 0.0f);
        if (m.transparent) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque background stays opaque: source alpha
            // 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
    }
    // Set by drawCamera for the view being drawn and read by setMaterial, so it must be decided
    // before the batches are drawn.
    bool shadowsThisView = false;

    void drawSky(const glm::mat4& viewProj, const glm::vec3& camPos) {
        const RenderSettings& rs = RenderSettings::instance();
        glUseProgram(sky.id);
        glUniformMatrix4fv(sky.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
        glUniform3fv(sky.loc("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(sky.loc("uTop"), 1, glm::value_ptr(rs.skyTop));
        glUniform3fv(sky.loc("uHorizon"), 1, glm::value_ptr(rs.skyHorizon));
        glUniform3fv(sky.loc("uBottom"), 1, glm::value_ptr(rs.skyBottom));
        // The sky neither tests nor writes depth, so it fills the background and the meshes drawn
        // afterwards cover it at whatever distance they are.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // The triangle uses no vertex attributes, but a core profile still refuses to draw without
        // a bound vertex array.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats->drawCalls++;
        stats->triangles += 1;
        // Must be switched back on: with depth writes off, the next depth clear would have no
        // effect either.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    // Merges the scene's active billboard batches into one instanced draw, in list order and
    // without sorting by distance.
    void drawBillboards(Scene& scene, const glm::mat4& view, const glm::mat4& viewProj) {
        bbData.clear();
        float disc = 1.0f;
        for (BillboardBatch* b : BillboardBatch::all()) {
            if (&b->scene() != &scene || !b->isActiveAndEnabled()) continue;
            // The shape is a single uniform for the merged draw, so one contributing Square batch
            // makes every billboard in it square.
            if (b->shape == BillboardBatch::Shape::Square) disc = 0.0f;
            for (const Billboard& q : b->items()) {
                // The nine floats must match attributes 1 to 3 as init lays them out: position
                // with size, colour, rotation.
                const float v[9] = {q.position.x, q.position.y, q.position.z, q.size,    q.color.x,
                                    q.color.y,    q.color.z,    q.color.w,    q.rotation};
                bbData.insert(bbData.end(), v, v + 9);
            }
        }
        const size_t count = bbData.size() / 9;
        if (count == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, bbInstances);
        if (bbData.size() > bbCapacity) {
            bbCapacity = std::max(bbData.size(), bbCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bbCapacity * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bbData.size() * sizeof(float)), bbData.data());
        glUseProgram(billboard.id);
        glUniformMatrix4fv(billboard.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        // glm stores columns, so view[0][0], view[1][0], view[2][0] is the first row, which is the
        // camera's right axis in world space; the second row is its up axis. The z mirror in the
        // view matrix touches only the third row.
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
        glUniform3fv(billboard.loc("uRight"), 1, glm::value_ptr(right));
        glUniform3fv(billboard.loc("uUp"), 1, glm::value_ptr(up));
        glUniform1f(billboard.loc("uDisc"), disc);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Billboards are still hidden by nearer meshes, but do not write depth, so a translucent
        // one does not cut out those drawn after it.
        glDepthMask(GL_FALSE);
        glBindVertexArray(bbVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        stats->drawCalls++;
        stats->triangles += count * 2;
        stats->billboards += uint32_t(count);
    }

    // Renders one camera into the bound view target's viewport.
    void drawCamera(Scene& scene, Camera& cam, GLuint fbo, glm::ivec4 vp) {
        // Uses the pixel viewport's aspect, which follows the view actually drawn into. The field
        // of view clamp repeats the one in Camera::projectionMatrix and has to stay equal to it.
        const float aspect = float(vp.z) / float(std::max(vp.w, 1));
        const glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)),
                                                aspect, cam.nearClip, cam.farClip);
        const glm::mat4 view = cam.viewMatrix();
        const glm::mat4 viewProj = proj * view;
        const glm::vec3 camPos = cam.transform().position();
        const RenderPipelineAsset& preset = RenderPipelineAsset::current();
        const RenderSettings& rs = RenderSettings::instance();
        DirectionalLight* sun = DirectionalLight::active();
        // Without an active sun a fixed slanting direction keeps the meshes shaded, but no shadows
        // are drawn.
        glm::vec3 sunDir = sun ? sun->transform().forward() : glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
        glm::mat4 lightVP(1.0f);
        shadowsThisView = preset.shadows && sun && sun->shadows && preset.shadowResolution > 0;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // see Camera::viewMatrix
        if (shadowsThisView) {
            // Must come before lightViewProj, which derives the texel size for its snapping from
            // shadowSize.
            ensureShadow(preset.shadowResolution);
            glm::mat4 casterCull;
            lightVP = lightViewProj(viewProj, cam.nearClip, cam.farClip, sunDir, casterCull);
            collector.collect(scene, casterCull, cam.cullingMask, false, SceneCollector::Pass::Casters, &chunks);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            // A scissor rectangle left from earlier drawing would limit the clear to part of the
            // map.
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glUseProgram(depth.id);
            glUniformMatrix4fv(depth.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light, so that surfaces do not
            // shadow themselves through rounding.
            glPolygonOffset(1.5f, 2.0f);
            glDisable(GL_CULL_FACE); // thin and open shapes still cast
            drawBatches(true, depth);
            glEnable(GL_CULL_FACE);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(vp.x, vp.y, vp.z, vp.w);
        // The viewport does not limit glClear but the scissor does, so this keeps one camera's
        // clear from wiping the rectangles of others.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        if (cam.clear == Camera::Clear::Color) {
            glClearColor(cam.clearColor.x, cam.clearColor.y, cam.clearColor.z, cam.clearColor.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Sky and DepthOnly both keep the colour here; DepthOnly thus draws over what earlier
            // cameras left, while the sky then paints over it.
            glClear(GL_DEPTH_BUFFER_BIT);
            if (cam.clear == Camera::Clear::Sky) drawSky(viewProj, camPos);
        }

        // Replaces the casters collected for the shadow pass, which have been drawn by now.
        // Visible renderers are counted only after this colour pass, so casters out of view do not
        // add to the figure.
        collector.collect(scene, viewProj, cam.cullingMask, true, SceneCollector::Pass::Colour, &chunks);
        stats->visibleRenderers += collector.inside();
        glUseProgram(mesh.id);
        glUniformMatrix4fv(mesh.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(mesh.loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
        const glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(0.9f);
        glUniform3fv(mesh.loc("uSunDir"), 1, glm::value_ptr(sunDir));
        glUniform3fv(mesh.loc("uSunColor"), 1, glm::value_ptr(sunColor));
        const glm::vec3 amSky = rs.ambientSky * rs.ambientIntensity,
                        amGround = rs.ambientGround * rs.ambientIntensity;
        glUniform3fv(mesh.loc("uAmbSky"), 1, glm::value_ptr(amSky));
        glUniform3fv(mesh.loc("uAmbGround"), 1, glm::value_ptr(amGround));
        glUniform1f(mesh.loc("uShadowStrength"), sun ? sun->shadowStrength : 0.0f);
        glUniform1f(mesh.loc("uShadowTexel"), 1.0f / float(std::max(shadowSize, 1)));
        glUniform3fv(mesh.loc("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(mesh.loc("uFogColor"), 1, glm::value_ptr(rs.fogColor));
        glUniform3f(mesh.loc("uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE6);
        // Unit 6 needs a depth texture even without shadows, because the mesh shader's shadow
        // sampler stays bound to it.
        glBindTexture(GL_TEXTURE_2D, shadowsThisView ? shadowTex : dummyShadow);
        drawBatches(false, mesh);
        // The last material may have been transparent and left blending on.
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        drawBillboards(scene, view, viewProj);
        // Blits also obey the scissor, so leaving it on would cut off the resolve that follows.
        glDisable(GL_SCISSOR_TEST);
    }

    void resolve(ViewTarget& v) {
        if (v.samples <= 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, v.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, v.resolveFbo);
        // Copies the colour only; depth is not needed after the view is drawn. Source and
        // destination have the same size, as a multisample resolve requires.
        glBlitFramebuffer(0, 0, v.w, v.h, 0, 0, v.w, v.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Stretches the view's texture over the output with one triangle, which is also where a
    // reduced render scale is brought back to full size.
    void compositeTo(ViewTarget& v, GLuint fbo, glm::ivec2 size, bool post) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(composite.id);
        bindTex(0, v.resolveTex);
        glUniform1i(composite.loc("uScene"), 0);
        const PostProcessVolume* pp = PostProcessVolume::active();
        // Grading needs both the preset's switch and an active volume. Without a volume uGrade
        // keeps its old values, and uPost at 0 tells the shader so.
        glUniform1f(composite.loc("uPost"), post && pp ? 1.0f : 0.0f);
        if (pp) glUniform3f(composite.loc("uGrade"), pp->saturation, pp->contrast, pp->vignette);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        stats->drawCalls++;
        stats->triangles += 1;
    }

    // Draws into whichever framebuffer is bound, so renderFrame calls it directly after
    // compositeTo has bound the output.
    void drawOverlay(const DrawList2D& list, glm::ivec2 size) {
        if (list.indices.empty()) return;
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        if (list.vertices.size() > uiVCap) {
            uiVCap = std::max(list.vertices.size(), uiVCap * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVCap * sizeof(Vertex2D)), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)),
                        list.vertices.data());
        // Recorded in uiVao, which is bound above; the index uploads below go to this buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        if (list.indices.size() > uiICap) {
            uiICap = std::max(list.indices.size(), uiICap * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiICap * sizeof(uint32_t)), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                        list.indices.data());
        glUseProgram(ui.id);
        glUniform2f(ui.loc("uScreen"), float(size.x), float(size.y));
        glUniform1i(ui.loc("uTex"), 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const DrawCommand2D& c : list.commands) {
            if (c.indexCount == 0) continue;
            // A negative width means no clipping, while a width of 0 is a real rectangle that
            // hides everything. The scissor is set for each command because the previous one may
            // have left it on or off.
            if (c.clip.z >= 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.clip.x, c.clip.y, c.clip.z, c.clip.w);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            bindTex(0, c.texture);
            // GL expects the start as a byte offset: firstIndex 6 becomes 24.
            glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
            stats->drawCalls++;
            stats->uiDrawCalls++;
            stats->triangles += c.indexCount / 3;
            stats->uiTriangles += c.indexCount / 3;
        }
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    // One camera into its own image (chunks already updated this frame).
    void renderInto(Scene& scene, Camera& camera, RenderTarget& into);

    void renderScreenCameras(Scene& scene, glm::ivec2 screen) {
        const RenderPipelineAsset& preset = RenderPipelineAsset::current();
        const float scale = std::clamp(preset.renderScale, 0.1f, 1.0f);
        // A 1920x1080 output at scale 0.5 is drawn at 960x540. The lower limit of 1 keeps a
        // minimised or empty output from asking for a texture without size.
        const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(screen) * scale)), glm::ivec2(1));
        ensureView(screenView, size.x, size.y, std::max(preset.msaaSamples, 0));
        glBindFramebuffer(GL_FRAMEBUFFER, screenView.fbo);
        glViewport(0, 0, size.x, size.y);
        // Gives a defined colour to pixels outside the cameras' rectangles, and to the whole view
        // when there is no camera.
        const glm::vec3 bg = RenderSettings::instance().skyHorizon;
        glClearColor(bg.x, bg.y, bg.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cameras.clear();
        for (Camera* c : Camera::all())
            if (&c->scene() == &scene && c->isActiveAndEnabled() && !c->target) cameras.push_back(c);
        // A stable sort keeps cameras of equal depth in the order they were enabled, so their
        // layering does not flicker between frames.
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](Camera* a, Camera* b) { return a->depth < b->depth; });
        for (Camera* c : cameras) {
            // The rectangle is scaled to the reduced view, not the output, and kept at least one
            // pixel wide and high.
            const glm::ivec4 vp(int(c->rect.x * float(size.x)), int(c->rect.y * float(size.y)),
                                std::max(1, int(c->rect.z * float(size.x))),
                                std::max(1, int(c->rect.w * float(size.y))));
            drawCamera(scene, *c, screenView.fbo, vp);
        }
        resolve(screenView);
    }
};

namespace {
// Only queues the names and makes no GL call itself; the next renderFrame or the destructor
// deletes them. Names from another context are dropped, since here the same numbers could belong
// to other objects.
void releaseToRenderer(GpuResource::Kind kind, uint32_t context, uint32_t a, uint32_t b, uint32_t c,
                       void* user) {
    auto* impl = static_cast<GlRenderer::Impl*>(user);
    if (impl->context == context) impl->pending.push_back({kind, a, b, c});
}
} // namespace

// Makes no GL calls; those start with init.
GlRenderer::GlRenderer(bool es) : impl_(std::make_unique<Impl>()) {
    impl_->es = es;
    impl_->context = nextContextId++;
    impl_->stats = &stats_;
}

// The hook holds a pointer to Impl, so it is removed before Impl is destroyed. The context must
// still be current for the queued deletions.
GlRenderer::~GlRenderer() {
    GpuResource::setReleaseHook(nullptr, nullptr);
    impl_->flushPending();
}

std::string GlRenderer::describe() const {
    // glGetString returns null when it fails, for example without a context; "?" then stands in.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("GL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

bool GlRenderer::init(std::string& error) {
    Impl& g = *impl_;
    std::string err;
    struct P {
        Program* p;
        const char* vs;
        const char* fs;
        const char* name;
        const char* vsPrelude = "";
    };
    const P programs[] = {{&g.mesh, glsl::kMeshVertex, glsl::kMeshFragment, "mesh", glsl::kSlotModels},
                          {&g.depth, glsl::kDepthVertex, glsl::kDepthFragment, "shadow", glsl::kSlotModels},
                          {&g.sky, glsl::kFullscreenVertex, glsl::kSkyFragment, "sky"},
                          {&g.composite, glsl::kFullscreenVertex, glsl::kCompositeFragment, "composite"},
                          {&g.billboard, glsl::kBillboardVertex, glsl::kBillboardFragment, "billboard"},
                          {&g.ui, glsl::kUiVertex, glsl::kUiFragment, "ui"}};
    // Stops at the first program that fails and puts its name before the log, so the caller can
    // tell which shader is at fault.
    for (const P& p : programs)
        if (!g.build(*p.p, p.vs, p.fs, err, p.vsPrelude)) {
            error = std::string(p.name) + " shader: " + err;
            return false;
        }
    glUseProgram(g.mesh.id);
    // The position in this list is the texture unit: 0 for the main texture, 1 to 5 for the
    // character layers, 6 for the shadow map. A program remembers its sampler units, so setting
    // them once is enough.
    const char* samplers[] = {"uMain", "uSkin", "uShirt", "uPants", "uShoes", "uPaint", "uShadowMap"};
    for (int i = 0; i < 7; ++i) glUniform1i(g.mesh.loc(samplers[i]), i);
    glUniform1i(g.mesh.loc("uModels"), 7);
    glUseProgram(g.depth.id);
    glUniform1i(g.depth.loc("uModels"), 7);

    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instanceVbo);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTex);
    glBindTexture(GL_TEXTURE_2D, g.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A 1x1 depth texture so the shadow sampler is always complete.
    const uint32_t one = 0xffffffffu;
    glGenTextures(1, &g.dummyShadow);
    glBindTexture(GL_TEXTURE_2D, g.dummyShadow);
    // The stored depth is the maximum, 1.0, so under GL's default less-or-equal comparison, depths
    // up to 1 count as lit.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);

    // Corners of a unit square around the origin in triangle strip order: bottom-left,
    // bottom-right, top-left, top-right.
    const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &g.bbVao);
    glBindVertexArray(g.bbVao);
    glGenBuffers(1, &g.bbQuad);
    glBindBuffer(GL_ARRAY_BUFFER, g.bbQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &g.bbInstances);
    glBindBuffer(GL_ARRAY_BUFFER, g.bbInstances);
    // Room for 256 billboards of nine floats; drawBillboards enlarges it under the same buffer
    // name, so the attribute pointers set below stay valid.
    g.bbCapacity = 9 * 256;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.bbCapacity * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
    const int bbSizes[3] = {4, 4, 1};
    size_t off = 0;
    // Attributes 1 to 3 start at bytes 0, 16 and 32 and advance once per billboard, while
    // attribute 0 steps through the four corners.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, bbSizes[a - 1], GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                              reinterpret_cast<void*>(off));
        glVertexAttribDivisor(a, 1);
        off += size_t(bbSizes[a - 1]) * sizeof(float);
    }

    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glGenBuffers(1, &g.uiEbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    g.uiVCap = 4096;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.uiVCap * sizeof(Vertex2D)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiEbo);
    g.uiICap = 8192;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.uiICap * sizeof(uint32_t)), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei st = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // The four bytes arrive as values from 0 to 1. Red is first because packColor puts it in the
    // low byte.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st,
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex2D, shape)));
    glBindVertexArray(0);

    GpuResource::setReleaseHook(releaseToRenderer, impl_.get());
    // Collects an error from the setup calls above, which report nothing themselves.
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

void GlRenderer::renderFrame(Scene& scene, glm::ivec2 screen, const DrawList2D* overlay, RenderTarget* into) {
    Impl& g = *impl_;
    // Assigned in place, so the pointer Impl holds stays valid.
    stats_ = {};
    // Old names are freed, visibility is reset and the chunks are updated before the first camera,
    // because the cameras below all draw from the same collector and chunks.
    g.flushPending();
    g.collector.resetVisibility(scene);
    g.chunks.update(scene);
    glm::ivec2 outSize = screen;
    GLuint outFbo = 0;
    // With an image given, it replaces the screen completely: its size decides the view size and
    // the overlay's pixel grid.
    if (into) {
        g.ensureTarget(*into);
        outFbo = into->framebuffer;
        outSize = {into->width(), into->height()};
    }
    g.renderScreenCameras(scene, outSize);
    g.compositeTo(g.screenView, outFbo, outSize, RenderPipelineAsset::current().postProcessing);
    if (overlay) g.drawOverlay(*overlay, outSize);
    // Cameras with their own target render after the screen (their pictures are read later).
    for (Camera* c : Camera::all())
        if (&c->scene() == &scene && c->isActiveAndEnabled() && c->target) g.renderInto(scene, *c, *c->target);
    // Drawing cameras with their own image changed the binding, so the output is bound again for
    // the caller.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
}

// Draws one camera outside renderFrame, so it has to update the chunks itself. It does not reset
// the counters, and its draws add to the last frame's figures.
void GlRenderer::renderCamera(Scene& scene, Camera& camera, RenderTarget& into) {
    impl_->chunks.update(scene);
    impl_->renderInto(scene, camera, into);
}

void GlRenderer::Impl::renderInto(Scene& scene, Camera& camera, RenderTarget& into) {
    Impl& g = *this;
    g.ensureTarget(into);
    const RenderPipelineAsset& preset = RenderPipelineAsset::current();
    // otherView is shared by cameras with an image; images of different sizes make it rebuild on
    // each switch.
    g.ensureView(g.otherView, into.width(), into.height(), std::max(preset.msaaSamples, 0));
    glBindFramebuffer(GL_FRAMEBUFFER, g.otherView.fbo);
    glViewport(0, 0, into.width(), into.height());
    // The whole image starts from the camera's clear colour whatever its clear mode, so a
    // DepthOnly camera does not show the previous contents. The camera's rect is not used here.
    glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g.drawCamera(scene, camera, g.otherView.fbo, glm::ivec4(0, 0, into.width(), into.height()));
    g.resolve(g.otherView);
    g.compositeTo(g.otherView, into.framebuffer, {into.width(), into.height()}, preset.postProcessing);
}

bool GlRenderer::readPixels(RenderTarget& target, std::vector<uint8_t>& rgba) {
    // Fails for an image not yet drawn in this context, as it has no framebuffer to read.
    if (target.context != impl_->context || !target.framebuffer) return false;
    const int w = target.width(), h = target.height();
    rgba.resize(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; pictures are stored top row first.
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with an odd height the middle row stays: for 5 rows, 0 swaps
    // with 4 and 1 with 3.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &rgba[size_t(y) * row];
        uint8_t* b = &rgba[size_t(h - 1 - y) * row];
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    // glGetError also reports an error left over from earlier calls, so false does not prove that
    // this read failed.
    return glGetError() == GL_NO_ERROR;
}

} // namespace tp
