/*
 * Draws a frame snapshot with OpenGL 3.3: a shadow map seen from the sun, the sky, the world's
 * meshes and then the flat interface on top. init() builds the programs, shared buffers and font
 * and must succeed before render(), which runs the passes in that order. Meshes, models, textures
 * and pictures are made on first use by lookup methods that keep them in maps, so later frames
 * mostly just find them. Objects are grouped by mesh and texture and drawn instanced through one
 * shared instance buffer. The passes also share GL state, so the drawing code puts back what would
 * disturb the next one.
 */
#include "platform/render/opengl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <tuple>
#include <vector>

#include "platform/formats/png_image.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"

namespace pb {

namespace {

// iM0 to iM3 are the columns of the instance's model matrix, and iUv holds the texture offset in
// xy and the scale in zw. The locations must match those set in upload(). Normals go through the
// inverse transpose so they stay perpendicular to surfaces under uneven scaling.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(m))) * aNormal;
    vUv = aUv * iUv.zw + iUv.xy;
    vColor = vec4(aColor, 1.0) * iTint;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Normals are turned towards the camera because culling is off and both sides of a triangle can
// show. Shadow is the mean of nine compared samples; points outside the sun's box count as lit.
// The 1/2048 texel step is written out here, so it has to follow kShadowSize. Fog grows with the
// square of distance: density 0.01 at 100 units gives d = 1 and 1 - exp(-1), about 0.63 fog.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunIntensity;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    float lit = 1.0;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        float texel = 1.0 / 2048.0;
        float bias = 0.0015;
        lit = 0.0;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                lit += texture(uShadow, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
        lit /= 9.0;
    }
    vec4 base = texture(uTex, vUv) * vColor;
    // Sky light from above, a little bounced light from below.
    vec3 ambient = uAmbient * (0.8 + 0.3 * n.y);
    vec3 colour = base.rgb * (ambient + uSunColor * uSunIntensity * ndl * lit);
    float d = length(vWorld - uCamPos) * uFogDensity;
    float fog = 1.0 - exp(-d * d);
    fragColor = vec4(mix(colour, uFogColor, clamp(fog, 0.0, 1.0)), base.a);
}
)";

// Reads the position and matrix from the same locations as the mesh shader, so the vertex arrays
// made by upload() serve both passes.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// Nothing to write: the shadow framebuffer has no colour, and depth is stored without the shader's
// help.
const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle from gl_VertexID with corners (-1,-1), (3,-1) and (-1,3), which covers the
// whole screen without a vertex buffer or a diagonal seam.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of a pixel from the camera axes and the tangents of the half angles. The
// sun's disc fades in between cosines 0.9990 and 0.9996, about 2.6 to 1.6 degrees from its centre,
// with a wide faint glow from the 64th power. Rays below the horizon get a flat, slightly darker
// horizon colour.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uZenith, pow(up, 0.6));
    if (dir.y < 0.0) colour = uHorizon * 0.9;
    float s = dot(dir, uToSun);
    colour += uSunColor * (smoothstep(0.9990, 0.9996, s) + 0.25 * pow(max(s, 0.0), 64.0));
    fragColor = vec4(colour, 1.0);
}
)";

// Takes positions in pixels from the top left and flips y for GL: on an 800 by 600 screen (400, 0)
// becomes (0, 1), the middle of the top edge.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// aMode picks the source: 0 is plain colour, 1 takes the font atlas's red channel as coverage, 2
// is a sprite times the tint. The mode is the same at the corners of a triangle, so comparing with
// 0.5 and 1.5 is enough after interpolation. One program for the three lets text and plain
// rectangles share a draw call.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uFont;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
    if (vMode > 1.5) {
        fragColor = texture(uSprite, vUv) * vColor;
        return;
    }
    float a = vMode > 0.5 ? texture(uFont, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Returns 0 on failure, with the start of the driver's log in the error and the shader object
// deleted.
unsigned compile(GLenum kind, const char* source, std::string* error) {
    const unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs, std::string* error) {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, error);
    // The fragment shader is tried after the vertex shader has compiled, so the error that is
    // reported is the first one.
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps attached shaders alive, so deleting them now just lets them go together
    // with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Gives -1 for a name the linker dropped or does not know, and glUniform calls ignore -1, so an
// unused uniform does no harm.
GLint at(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

// glUniform writes to the program in use, so p must be current when this is called.
void set3(unsigned p, const char* name, const Vec3& v) {
    glUniform3f(at(p, name), v.x, v.y, v.z);
}

// One entry of the shared instance buffer, 24 floats in the order that upload() describes to GL. A
// change here needs the same change there and in the shaders.
struct Instance {
    float model[16];
    float tint[4];
    float uv[4];
};

// One interface corner: pixel position, texture coordinates, colour with alpha, and the mode the
// fragment shader branches on. init() ties these offsets to the attribute locations.
struct UiVertex {
    float x, y, u, v, r, g, b, a, mode;
};

}  // namespace

// Makes no GL calls, so the object can exist before a context does; init() does the GL work.
GlRenderer::GlRenderer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

// Needs the context current. The names a failed init() left at 0 are ignored by the delete calls,
// so a half-built renderer can be destroyed too.
GlRenderer::~GlRenderer() {
    auto drop = [](Mesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    };
    for (auto& [name, m] : meshes_) drop(m);
    for (auto& [name, model] : models_)
        for (Mesh& m : model.parts) drop(m);
    for (auto& [key, entry] : terrainMeshes_) drop(entry.second);
    // Names without a file map to whiteTexture_, so it may be deleted here and again at the end;
    // GL ignores names that no longer exist.
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    for (auto& [key, entry] : mapTextures_) glDeleteTextures(1, &entry.second);
    for (auto& [name, sp] : sprites_)
        if (sp.texture) glDeleteTextures(1, &sp.texture);
    for (auto& [key, p] : pictures_)
        if (p.sprite.texture) glDeleteTextures(1, &p.sprite.texture);
    font_.reset();
    for (unsigned p : {meshProgram_, shadowProgram_, skyProgram_, uiProgram_})
        if (p) glDeleteProgram(p);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteTextures(1, &whiteTexture_);
}

bool GlRenderer::init(std::string* error) {
    // epoxy gives the version as ten times the major number plus the minor one, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) +
                     "." + std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // Each link is tried if the one before it worked, so uiProgram_ being 0 stands for a failure
    // anywhere in the chain and the error stays that of the first one.
    meshProgram_ = link(kMeshVertex, kMeshFragment, error);
    shadowProgram_ = meshProgram_ ? link(kShadowVertex, kShadowFragment, error) : 0;
    skyProgram_ = shadowProgram_ ? link(kSkyVertex, kSkyFragment, error) : 0;
    uiProgram_ = skyProgram_ ? link(kUiVertex, kUiFragment, error) : 0;
    if (!uiProgram_) return false;

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // The vertex array remembers which buffer an attribute reads, not its contents, so
    // drawInterface() can refill uiVbo_ each frame without describing the layout again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, mode)));
    glBindVertexArray(0);

    // Stands in wherever no texture is wanted: white times the colour leaves the colour as it is.
    // At 1 by 1 it needs no further mipmap levels to be complete under GL's default filter.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampler2DShadow returns how much of the sample passes rather than a
    // depth: 1 where the tested depth is at or before the stored one. Linear filtering then blends
    // those results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth alone, so colour drawing and reading are turned off for it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }

    font_ = std::make_unique<FontAtlas>();
    std::string fontError;
    if (!font_->open(FontAtlas::defaultFont(), &fontError)) {
        if (error) *error = fontError;
        return false;
    }
    return true;
}

// Copies a mesh into its own buffers and records the whole attribute layout in a vertex array.
// init() must have made instanceVbo_ first, as the array refers to it by name. A mesh without
// indices gets an indexCount of 0, which drawScene() skips.
GlRenderer::Mesh GlRenderer::upload(const MeshData& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Attributes from here on read the instance buffer that the meshes share. drawScene() refills
    // that buffer before each draw, and the vertex array picks up the new contents.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto istride = static_cast<GLsizei>(sizeof(Instance));
    // A mat4 attribute takes four consecutive locations, one for each column: 4 to 7, at 16-byte
    // steps. The divisor of 1 moves on once per instance instead of once per vertex.
    for (unsigned c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(Instance, model) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + c, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, tint)));
    glVertexAttribDivisor(8, 1);
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsetof(Instance, uv)));
    glVertexAttribDivisor(9, 1);
    // The index buffer binding belongs to the bound vertex array, so this has to come before the
    // array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(data.indices.size());
    return m;
}

// Gives null for primitives and for models that could not be loaded, and the caller then goes to
// meshFor(). A failed load is kept as an entry without data, so the file is not read again and the
// message is printed once per name.
GlRenderer::Model* GlRenderer::modelFor(const std::string& name) {
    if (MeshName::isPrimitive(name)) return nullptr;
    auto it = models_.find(name);
    if (it == models_.end()) {
        Model& m = models_[name];
        std::string error;
        const auto file = modelFile(contentDir_, name);
        m.data = file.empty() ? nullptr : loadModel(file, &error);
        if (file.empty()) error = "no model \"" + name + "\" in " + (contentDir_ / "models").string();
        // Parts are uploaded in their order in the file's data, so index p here is the part that
        // poseModel() places with matrix p.
        if (m.data)
            for (const MeshData& part : m.data->parts) m.parts.push_back(upload(part));
        else
            std::fprintf(stderr, "renderer: %s; drawn as a box\n", error.c_str());
        it = models_.find(name);
    }
    return it->second.data ? &it->second : nullptr;
}

GlRenderer::Mesh* GlRenderer::meshFor(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
    // A model that cannot be loaded stands in as a box, so it is still seen.
    auto data = primitiveMesh(name);
    // The box is stored under the name that was asked for, so the next lookup finds it at once.
    if (!data) data = primitiveMesh("Cube");
    return &(meshes_[name] = upload(*data));
}

// Returns whiteTexture_ for an empty name or a file that cannot be read, so callers can bind the
// result without a check. The failed name is cached as well, which avoids trying the disk again
// each frame.
unsigned GlRenderer::textureFor(const std::string& name) {
    if (name.empty()) return whiteTexture_;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    unsigned tex = whiteTexture_;
    RgbaImage image;
    if (readPng(contentDir_ / "textures" / (name + ".png"), image)) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // Repeating lets a material's textureScale above 1 tile the picture over a surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return textures_[name] = tex;
}

// Unlike textureFor(), a missing sprite comes back with texture 0 and no size, and callers test
// that to choose a plain shape. The miss is cached too.
GlRenderer::Sprite GlRenderer::spriteFor(const std::string& name) {
    if (name.empty()) return {};
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    Sprite sprite;
    RgbaImage image;
    // A sprite the content does not have draws as its plain tint, like an image without one.
    if (readPng(contentDir_ / "sprites" / (name + ".png"), image)) {
        glGenTextures(1, &sprite.texture);
        glBindTexture(GL_TEXTURE_2D, sprite.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps filtering at a sprite's border from blending in the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        sprite.width = image.width;
        sprite.height = image.height;
    }
    return sprites_[name] = sprite;
}

// Uploads a picture handed over in memory, keyed by its address. The map holds a weak reference,
// so caching does not keep the pixels alive. The image must not be null; where is used for the
// message.
GlRenderer::Sprite GlRenderer::pictureFor(const std::shared_ptr<const RgbaImage>& image,
                                          const std::string& where) {
    auto it = pictures_.find(image.get());
    // The same address with another owner is a new picture in the memory of a freed one.
    if (it != pictures_.end() && it->second.image.lock() == image) return it->second.sprite;
    // What is left here is an entry whose owner is gone; its texture belongs to the old picture
    // and goes before the new one takes the key.
    if (it != pictures_.end()) {
        if (it->second.sprite.texture) glDeleteTextures(1, &it->second.sprite.texture);
        pictures_.erase(it);
    }
    Picture p{image, {}};
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // GL reads width * height * 4 bytes from the pointer, so a shorter pixel array would be read
    // past its end. A 64 by 32 picture must have exactly 8192 bytes.
    const bool sound =
        image->width > 0 && image->height > 0 && image->width <= maxSize && image->height <= maxSize &&
        image->pixels.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
    if (!sound) {
        std::fprintf(stderr,
                     "renderer: %s: a picture of %dx%d with %zu bytes cannot be drawn; drawn as its tint\n",
                     where.c_str(), image->width, image->height, image->pixels.size());
    } else {
        glGenTextures(1, &p.sprite.texture);
        glBindTexture(GL_TEXTURE_2D, p.sprite.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p.sprite.width = image->width;
        p.sprite.height = image->height;
    }
    // A picture that failed the check is stored as well, with texture 0, so its message is not
    // repeated while the picture lives.
    return (pictures_[image.get()] = std::move(p)).sprite;
}

// Frees textures whose picture has no owner left. render() calls it before drawing, so pictures
// that come and go do not pile up.
void GlRenderer::dropUnusedPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (!it->second.image.expired()) {
            ++it;
            continue;
        }
        if (it->second.sprite.texture) glDeleteTextures(1, &it->second.sprite.texture);
        it = pictures_.erase(it);
    }
}

// Paints a top-down colour map of a terrain, one texel a height sample, and returns 0 when there
// are no heights or fewer than 2 samples a side. It is repainted when the terrain's version
// changes and otherwise reused.
unsigned GlRenderer::mapTextureFor(const RenderTerrain& t) {
    if (!t.heights || t.resolution < 2) return 0;
    auto& entry = mapTextures_[t.heights.get()];
    if (entry.second && entry.first == t.version) return entry.second;
    const int n = t.resolution;
    std::vector<uint8_t> px(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
    const auto& h = *t.heights;
    // Clamping lets the neighbour lookups below run over the edge: at x = 0 the sample to the left
    // is the edge sample itself.
    auto height = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1), z = std::clamp(z, 0, n - 1);
        return h[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
    };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float y = height(x, z);
            // Meadow low, earth higher up, rock at the top; light from the north-west on slopes.
            const Vec3 low{0.42f, 0.62f, 0.3f}, mid{0.55f, 0.48f, 0.32f}, top{0.62f, 0.6f, 0.58f};
            // Two blends meet at a height of 0.5: a height of 0.25 lies halfway from low to mid,
            // and 0.75 halfway from mid to top.
            Vec3 c = y < 0.5f ? lerp(low, mid, y * 2) : lerp(mid, top, (y - 0.5f) * 2);
            const float slope = (height(x - 1, z) - height(x + 1, z)) + (height(x, z + 1) - height(x, z - 1));
            const float shade = std::clamp(1.f + slope * t.size.y * 0.08f, 0.6f, 1.3f);
            const size_t i = (static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4;
            px[i] = static_cast<uint8_t>(std::clamp(c.x * shade, 0.f, 1.f) * 255);
            px[i + 1] = static_cast<uint8_t>(std::clamp(c.y * shade, 0.f, 1.f) * 255);
            px[i + 2] = static_cast<uint8_t>(std::clamp(c.z * shade, 0.f, 1.f) * 255);
            px[i + 3] = 255;
        }
    // A new version reuses the texture name and replaces its contents, so names are generated once
    // per height array.
    if (!entry.second) glGenTextures(1, &entry.second);
    entry.first = t.version;
    glBindTexture(GL_TEXTURE_2D, entry.second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return entry.second;
}

// Draws terrains and objects for either pass. The shadow pass needs positions alone, so it skips
// textures and ignores lightViewProj. For the colour pass render() must have set the sun, fog and
// camera uniforms on meshProgram_ beforehand.
void GlRenderer::drawScene(const RenderSnapshot& s, bool shadowPass, const float* viewProj,
                           const float* lightViewProj) {
    const unsigned prog = shadowPass ? shadowProgram_ : meshProgram_;
    glUseProgram(prog);
    glUniformMatrix4fv(at(prog, "uViewProj"), 1, GL_FALSE, viewProj);
    if (!shadowPass) {
        glUniformMatrix4fv(at(prog, "uLightViewProj"), 1, GL_FALSE, lightViewProj);
        glUniform1i(at(prog, "uTex"), 0);
        glUniform1i(at(prog, "uShadow"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Unit 0 is made active again because the texture binds below, and those inside
        // textureFor(), go to the active unit and uTex reads unit 0.
        glActiveTexture(GL_TEXTURE0);
    }
    auto drawGroup = [&](Mesh& mesh, const std::vector<Instance>& instances) {
        if (instances.empty() || mesh.indexCount == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Giving the buffer new storage for each group lets the driver keep the old contents for
        // draws still under way. Twenty crates with one mesh and texture cost one draw call and
        // add 20 to the instance count.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(instances.size());
    };

    // Terrains: one instance each, placed by their vertices.
    for (const RenderTerrain& t : s.terrains) {
        auto& entry = terrainMeshes_[t.heights.get()];
        // A mesh is built when the terrain is first seen and again when its version changes; the
        // old buffers are freed first because the assignment below overwrites their names.
        if (!entry.second.vao || entry.first != t.version) {
            if (entry.second.vao) {
                glDeleteVertexArrays(1, &entry.second.vao);
                glDeleteBuffers(1, &entry.second.vbo);
                glDeleteBuffers(1, &entry.second.ibo);
            }
            entry = {t.version, upload(terrainMesh(t))};
        }
        // Value initialisation leaves the texture offset at 0; the identity matrix, white tint and
        // scale of 1 then make the instance change nothing.
        Instance one{};
        std::copy_n(Mat4::identity().m, 16, one.model);
        std::fill_n(one.tint, 4, 1.f);
        one.uv[2] = one.uv[3] = 1;
        glBindTexture(GL_TEXTURE_2D, whiteTexture_);
        drawGroup(entry.second, {one});
    }

    // Objects grouped by mesh and texture; blended ones after the opaque, without depth writes.
    struct Key {
        std::string model;
        int part;  // a model's part, -1 for a primitive or a box in a model's place
        std::string texture;
        bool blended;
        // blended is compared first and false sorts before true, so walking the map gives the
        // opaque groups and then the blended ones. The switch to blending in the loop below
        // depends on this.
        bool operator<(const Key& o) const {
            return std::tie(blended, model, part, texture) < std::tie(o.blended, o.model, o.part, o.texture);
        }
    };
    std::map<Key, std::vector<Instance>> groups;
    for (const RenderObject& o : s.objects) {
        // The depth map cannot hold a partial shadow, so see-through objects cast none.
        if (shadowPass && (!o.castShadows || o.material.alpha < 1)) continue;
        Instance in{};
        std::copy_n(o.world.m, 16, in.model);
        const RenderMaterial& m = o.material;
        in.tint[0] = m.color.x, in.tint[1] = m.color.y, in.tint[2] = m.color.z, in.tint[3] = m.alpha;
        in.uv[0] = m.textureOffset.x, in.uv[1] = m.textureOffset.y;
        in.uv[2] = m.textureScale.x, in.uv[3] = m.textureScale.y;
        // Textures do not matter for depth, and an empty name lets objects that differ just in
        // texture fall into one group.
        std::string texture = shadowPass ? std::string() : m.texture;
        if (Model* model = modelFor(o.model)) {
            poseModel(*model->data, o.pose, partPose_);
            for (size_t p = 0; p < partPose_.size(); ++p) {
                // The part matrix is applied first and brings the part into the object's space;
                // world then places the object. Tint and texture mapping stay the same for the
                // parts of one object.
                const Mat4 placed = o.world * partPose_[p];
                std::copy_n(placed.m, 16, in.model);
                groups[{o.model, static_cast<int>(p), texture, m.alpha < 1}].push_back(in);
            }
            continue;
        }
        groups[{o.model, -1, std::move(texture), m.alpha < 1}].push_back(in);
    }
    bool blending = false;
    for (auto& [key, instances] : groups) {
        // Runs once, at the first blended group. Depth testing stays on so opaque things still
        // hide glass, but writes go off so one blended surface does not hide another drawn later
        // behind it.
        if (key.blended && !blending && !shadowPass) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        if (!shadowPass) glBindTexture(GL_TEXTURE_2D, textureFor(key.texture));
        // A part index of 0 or more was set after modelFor() found the model, so its parts are
        // already uploaded. Otherwise meshFor() may still build the mesh here, before drawGroup
        // binds its own buffers.
        drawGroup(
            key.part >= 0 ? models_[key.model].parts[static_cast<size_t>(key.part)] : *meshFor(key.model),
            instances);
    }
    // The depth mask also governs glClear, so leaving it off would keep the next frame from
    // clearing its depth.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::drawSky(const RenderSnapshot& s, int width, int height) {
    const RenderCamera* cam = s.mainCamera();
    const Quat q = cam ? cam->rotation : Quat::identity();
    const float tanY = std::tan((cam ? cam->fieldOfView : 60.f) * 0.5f * kDeg2Rad);
    glUseProgram(skyProgram_);
    set3(skyProgram_, "uRight", q * Vec3::right());
    set3(skyProgram_, "uUp", q * Vec3::up());
    set3(skyProgram_, "uForward", q * Vec3::forward());
    // Half the field of view gives the vertical reach of a ray, and the aspect ratio widens it: 60
    // degrees gives 0.577, and at 1600 by 900 about 1.026 across.
    glUniform2f(at(skyProgram_, "uTan"), tanY * static_cast<float>(width) / static_cast<float>(height), tanY);
    set3(skyProgram_, "uZenith", s.sky.zenith);
    set3(skyProgram_, "uHorizon", s.sky.horizon);
    set3(skyProgram_, "uToSun", -s.sky.sunDirection);
    set3(skyProgram_, "uSunColor", s.sky.sunColor);
    // Turning the test off also stops depth writes, so the depth buffer stays at its cleared value
    // and the whole scene draws over the sky.
    glDisable(GL_DEPTH_TEST);
    // The triangle has no attributes, but the core profile still needs some vertex array bound to
    // draw.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_DEPTH_TEST);
}

// Draws one frame into whichever framebuffer the caller has bound. State that the passes rely on
// is set here afresh, since other code may use the context between frames.
void GlRenderer::render(const RenderSnapshot& s, int width, int height) {
    stats_ = {};
    dropUnusedPictures();
    // The shadow pass binds its own framebuffer, so the caller's is remembered here; it need not
    // be number 0.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    const RenderCamera* cam = s.mainCamera();
    if (cam) {
        // The sun's view: an orthographic box around what the camera looks at.
        const Vec3 focus = cam->position + (cam->rotation * Vec3::forward()) * 25.f;
        const Vec3 sunDir = s.sky.sunDirection.normalized();
        // lookRotation needs an up vector that is not parallel to the view, so a sun almost
        // straight overhead takes world forward instead.
        const Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3::forward() : Vec3::up();
        // The eye sits 120 units back towards the sun from the focus point, so tall things between
        // the sun and the view still cast shadows into it.
        const Mat4 lightView = Mat4::view(focus - sunDir * 120.f, Quat::lookRotation(sunDir, up));
        // The box is 90 by 90 units across and 1 to 300 deep. With the eye 120 back it reaches 119
        // units before the focus and 180 beyond it.
        const Mat4 lightProj = Mat4::orthographic(-45, 45, -45, 45, 1, 300);
        const Mat4 lightViewProj = lightProj * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Without shadows the cleared map leaves everything in the sun.
        if (quality_.shadows) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes stored depths slightly away from the sun, more on steep surfaces, so that a
            // surface does not shadow itself in stripes. It works together with the small bias in
            // the mesh shader.
            glPolygonOffset(2.f, 4.f);
            drawScene(s, true, lightViewProj.m, lightViewProj.m);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        glClearColor(s.sky.horizon.x, s.sky.horizon.y, s.sky.horizon.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawSky(s, width, height);
        // The quality setting can shorten the view but not lengthen it: with a far plane of 1000,
        // a distance of 200 gives 200 and 5000 gives 1000. A distance at or below the near plane,
        // such as 0, is ignored, as it would leave no depth range.
        const float farPlane = quality_.drawDistance > cam->nearPlane
                                   ? std::min(cam->farPlane, quality_.drawDistance)
                                   : cam->farPlane;
        const Mat4 proj =
            Mat4::perspective(cam->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                              cam->nearPlane, farPlane);
        const Mat4 viewProj = proj * cam->view;
        // drawSky() left its own program in use. Uniform values stay with their program, so those
        // set here still hold when drawScene() selects it again.
        glUseProgram(meshProgram_);
        set3(meshProgram_, "uSunDir", sunDir);
        set3(meshProgram_, "uSunColor", s.sky.sunColor);
        glUniform1f(at(meshProgram_, "uSunIntensity"), s.sky.sunIntensity);
        set3(meshProgram_, "uAmbient", s.sky.ambient);
        set3(meshProgram_, "uFogColor", s.sky.fogColor);
        glUniform1f(at(meshProgram_, "uFogDensity"), s.sky.fogDensity);
        set3(meshProgram_, "uCamPos", cam->position);
        drawScene(s, false, viewProj.m, lightViewProj.m);
    } else {
        // No camera looks at the world (menus): the interface over a plain backdrop.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        glClearColor(0.16f, 0.2f, 0.26f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Comes last and without depth testing, so the interface covers the world, and it is drawn
    // with or without a camera.
    drawInterface(s, width, height);
}

// Works in two stages: the widgets and draw commands first become one list of triangles plus
// batches that cover ranges of it, then the list is uploaded once and drawn batch by batch.
// Texture uploads happen in the first stage, before the drawing state is set up. Later triangles
// cover earlier ones, so the order of widgets is the order of layers.
void GlRenderer::drawInterface(const RenderSnapshot& s, int width, int height) {
    // Quads in drawing order, cut into batches wherever the sprite texture or the clip changes.
    struct Batch {
        unsigned sprite;
        GuiRect clip;
        size_t first, count;
    };
    std::vector<UiVertex> v;
    std::vector<Batch> batches;
    unsigned sprite = whiteTexture_;
    GuiRect clip;
    // Starts a batch at the current end of the vertices, or carries on with the last one if
    // texture and clip are unchanged. close() must come first: until then the last batch's count
    // is 0 and it would be dropped as empty.
    auto begin = [&](unsigned tex, const GuiRect& c) {
        if (!batches.empty() && batches.back().sprite == tex && batches.back().clip == c) return;
        if (!batches.empty() && batches.back().count == 0) batches.pop_back();
        batches.push_back({tex, c, v.size(), 0});
    };
    // Recomputes the count from the batch's first vertex, so closing a batch that is then carried
    // on does no harm.
    auto close = [&] {
        if (!batches.empty()) batches.back().count = v.size() - batches.back().first;
    };
    auto use = [&](unsigned tex) {
        close();
        sprite = tex;
        begin(sprite, clip);
    };
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    const Vec3& c, float a, float mode) {
        // Shapes without area or opacity add no vertices, which lets callers pass empty slices and
        // zero fills unchecked.
        if (x1 <= x0 || y1 <= y0 || a <= 0) return;
        const UiVertex q[6] = {
            {x0, y0, u0, v0, c.x, c.y, c.z, a, mode}, {x1, y0, u1, v0, c.x, c.y, c.z, a, mode},
            {x1, y1, u1, v1, c.x, c.y, c.z, a, mode}, {x0, y0, u0, v0, c.x, c.y, c.z, a, mode},
            {x1, y1, u1, v1, c.x, c.y, c.z, a, mode}, {x0, y1, u0, v1, c.x, c.y, c.z, a, mode}};
        v.insert(v.end(), std::begin(q), std::end(q));
    };
    auto rect = [&](const GuiRect& r, const Vec3& c, float a) {
        quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 0, 0, c, a, 0);
    };
    auto frame = [&](const GuiRect& r, const Vec3& c, float a, float t) {
        rect({r.x, r.y, r.width, t}, c, a);
        rect({r.x, r.y + r.height - t, r.width, t}, c, a);
        rect({r.x, r.y, t, r.height}, c, a);
        rect({r.x + r.width - t, r.y, t, r.height}, c, a);
    };
    // A sprite over `r`: nine-sliced when asked (corners of a quarter of the picture, `unit`
    // pixels a texel, never more than half the rectangle), else stretched over it.
    auto picture = [&](const GuiRect& r, const Sprite& sp, bool sliced, float unit, const Vec3& c, float a) {
        use(sp.texture);
        if (!sliced) {
            quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, c, a, 2);
            return;
        }
        // A 64 by 64 sprite at unit 1 has 16 pixel corners in a 200 by 50 rectangle. In one 20
        // wide the corners shrink to 10, the middle column has no width, and quad drops it.
        const float bw = std::min(static_cast<float>(sp.width) * 0.25f * unit, r.width * 0.5f);
        const float bh = std::min(static_cast<float>(sp.height) * 0.25f * unit, r.height * 0.5f);
        const float xs[4] = {r.x, r.x + bw, r.x + r.width - bw, r.x + r.width};
        const float ys[4] = {r.y, r.y + bh, r.y + r.height - bh, r.y + r.height};
        const float uv[4] = {0, 0.25f, 0.75f, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                quad(xs[i], ys[j], xs[i + 1], ys[j + 1], uv[i], uv[j], uv[i + 1], uv[j + 1], c, a, 2);
    };
    // One line of text in `r`: centred, or from the top left for immediate-mode labels; shrunk to fit.
    auto text = [&](const GuiRect& r, const std::string& str, int size, const Vec3& c, float a,
                    bool centred) {
        // Glyphs sample the font texture and plain rectangles sample none, so both go under the
        // white texture and can share a batch.
        use(whiteTexture_);
        float w = 0;
        auto glyphs = font_->layout(str, size, &w);
        // Scales the size by the room there is, with 6 as the floor: size 20 that measures 150 in
        // a width of 100 becomes 13. The text is laid out again because glyphs are rendered per
        // size.
        if (centred && w > r.width && r.width > 0 && size > 6) {
            size = std::max(6, static_cast<int>(static_cast<float>(size) * r.width / w));
            glyphs = font_->layout(str, size, &w);
        }
        const float asc = static_cast<float>(font_->ascender(size));
        const float x0 = centred ? r.x + (r.width - w) * 0.5f : r.x;
        // Centred text takes capitals to be about 0.7 of the size high: in a rectangle 40 high at
        // y 0, size 20 puts the baseline at (40 + 14) / 2 = 27.
        const float base = centred ? r.y + (r.height + static_cast<float>(size) * 0.7f) * 0.5f : r.y + asc;
        for (const auto& p : glyphs) {
            const auto& g = p.glyph;
            if (g.width == 0) continue;
            // Whole pixel positions keep a glyph's texels on screen pixels, so linear filtering
            // does not blur it.
            const float gx = std::round(x0 + p.x + static_cast<float>(g.left));
            const float gy = std::round(base - static_cast<float>(g.top));
            quad(gx, gy, gx + static_cast<float>(g.width), gy + static_cast<float>(g.height), g.u0, g.v0,
                 g.u1, g.v1, c, a, 1);
        }
    };
    // The part of an image its fill amount shows: from the left or the bottom by cropping, or a
    // clockwise sweep from the top as a fan of triangles.
    auto filled = [&](const RenderWidget& w, const Sprite& sp) {
        const float f = std::clamp(w.fill, 0.f, 1.f);
        const GuiRect& r = w.rect;
        const bool textured = sp.texture != 0;
        if (textured)
            use(sp.texture);
        else
            use(whiteTexture_);
        const float mode = textured ? 2.f : 0.f;
        if (f <= 0) return;
        // A full radial fill skips the fan and ends in the last branch, where f = 1 draws the
        // whole rectangle.
        if (w.fillMethod == RenderWidget::Fill::Radial && f < 1) {
            const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
            // A full turn has 48 steps, so a quarter takes 12 triangles of 7.5 degrees each; small
            // fills still get two.
            const int steps = std::max(2, static_cast<int>(std::ceil(f * 48)));
            auto point = [&](float t) {
                // Past the rectangle's corners: the square's edge, not a circle, so the fill covers it.
                const float ang = t * 2 * kPi;
                const float dx = std::sin(ang), dy = -std::cos(ang);
                // Stretches the direction until its longer side is 1, which puts the point on the
                // rectangle's edge. For t = 0 that is the middle of the top, for 0.125 the top
                // right corner and for 0.25 the middle of the right side.
                const float k = 1 / std::max(std::abs(dx), std::abs(dy));
                const float px = cx + dx * k * r.width * 0.5f, py = cy + dy * k * r.height * 0.5f;
                return UiVertex{px,
                                py,
                                (px - r.x) / r.width,
                                (py - r.y) / r.height,
                                w.color.x,
                                w.color.y,
                                w.color.z,
                                w.alpha,
                                mode};
            };
            const UiVertex centre{cx, cy, 0.5f, 0.5f, w.color.x, w.color.y, w.color.z, w.alpha, mode};
            for (int i = 0; i < steps; ++i) {
                v.push_back(centre);
                v.push_back(point(f * static_cast<float>(i) / static_cast<float>(steps)));
                v.push_back(point(f * static_cast<float>(i + 1) / static_cast<float>(steps)));
            }
            return;
        }
        // The texture is cropped along with the shape so it does not squash: f = 0.25 draws the
        // bottom quarter with v from 0.75 to 1.
        if (w.fillMethod == RenderWidget::Fill::Vertical)
            quad(r.x, r.y + r.height * (1 - f), r.x + r.width, r.y + r.height, 0, 1 - f, 1, 1, w.color,
                 w.alpha, mode);
        else
            quad(r.x, r.y, r.x + r.width * f, r.y + r.height, 0, 0, f, 1, w.color, w.alpha, mode);
    };

    // Opens a first batch so that vertices have one to belong to before a widget picks a texture.
    begin(sprite, clip);
    for (const RenderCanvas& c : s.canvases)
        for (size_t i = 0; i < c.widgets.size(); ++i) {
            const RenderWidget& w = c.widgets[i];
            if (!(w.clip == clip)) {
                // The batch is closed under the old clip before the new one is set, so what was
                // already collected keeps its own clip.
                close();
                clip = w.clip;
                begin(sprite, clip);
            }
            switch (w.kind) {
                case RenderWidget::Kind::Image: {
                    const Sprite sp = w.picture ? pictureFor(w.picture, w.path) : spriteFor(w.sprite);
                    GuiRect r = w.rect;
                    // Fits the picture inside the widget and centres it. A 2:1 sprite in 300 by
                    // 100 becomes 200 wide, 50 in from the left; in 100 by 100 it becomes 50 high,
                    // 25 down.
                    if (w.preserveAspect && sp.texture && sp.width > 0 && sp.height > 0 && r.height > 0) {
                        const float want = static_cast<float>(sp.width) / static_cast<float>(sp.height);
                        if (r.width / r.height > want) {
                            const float nw = r.height * want;
                            r = {r.x + (r.width - nw) * 0.5f, r.y, nw, r.height};
                        } else {
                            const float nh = r.width / want;
                            r = {r.x, r.y + (r.height - nh) * 0.5f, r.width, nh};
                        }
                    }
                    // Nine-slicing applies to whole textured images. A partial fill, or an image
                    // without a texture, goes through filled with a copy of the widget that
                    // carries the fitted rectangle.
                    if (w.fill >= 1 && sp.texture) {
                        picture(r, sp, w.sliced, w.unitScale, w.color, w.alpha);
                    } else {
                        RenderWidget part = w;
                        part.rect = r;
                        filled(part, sp);
                    }
                    break;
                }
                case RenderWidget::Kind::Button: {
                    // An image widget directly before the button with the same path is taken as
                    // its face and is already drawn, so just the text is added. This relies on the
                    // order of widgets in the canvas.
                    const bool hasImage = i > 0 && c.widgets[i - 1].path == w.path &&
                                          c.widgets[i - 1].kind == RenderWidget::Kind::Image;
                    const Vec3 face = w.interactable ? Vec3{0.96f, 0.78f, 0.38f} : Vec3{0.6f, 0.6f, 0.6f};
                    if (!hasImage) {
                        const Sprite sp = spriteFor("button");
                        if (sp.texture)
                            picture(w.rect, sp, true, w.unitScale * 0.5f, face,
                                    w.interactable ? 0.95f : 0.75f);
                        else {
                            rect(w.rect, face, 0.92f);
                            frame(w.rect, {0.35f, 0.22f, 0.1f}, 0.9f, std::max(1.f, c.scale * 2));
                        }
                    }
                    if (!w.text.empty())
                        text(w.rect, w.text, w.fontSize,
                             w.interactable ? Vec3{0.2f, 0.12f, 0.05f} : Vec3{0.3f, 0.3f, 0.3f}, 1, true);
                    break;
                }
                case RenderWidget::Kind::Slider: {
                    use(whiteTexture_);
                    // The track takes the middle 30 percent of the height, from 0.35 to 0.65,
                    // while the handle uses the full height.
                    const GuiRect track{w.rect.x, w.rect.y + w.rect.height * 0.35f, w.rect.width,
                                        w.rect.height * 0.3f};
                    const Sprite bar = spriteFor("bar"), knob = spriteFor("round");
                    const Vec3 lit = w.interactable ? Vec3{0.95f, 0.7f, 0.3f} : Vec3{0.55f, 0.55f, 0.55f};
                    const float f = std::clamp(w.fill, 0.f, 1.f);
                    const float knobSize = w.rect.height;
                    if (bar.texture) {
                        picture(track, bar, true, w.unitScale * 0.25f, {0.2f, 0.2f, 0.22f}, 0.85f);
                        // The lit part is at least as wide as the track is high, so its sliced
                        // ends keep their shape. At f = 0 that stub is 0.3 of the widget's height
                        // wide and lies under the handle, which reaches 0.5 to the right.
                        picture({track.x, track.y, std::max(track.width * f, track.height), track.height},
                                bar, true, w.unitScale * 0.25f, lit, 1);
                    } else {
                        rect(track, {0.2f, 0.2f, 0.22f}, 0.85f);
                        rect({track.x, track.y, track.width * f, track.height}, lit, 1);
                    }
                    // The handle is centred on the value, so at either end half of it sticks out
                    // past the track.
                    const GuiRect handle{w.rect.x + w.rect.width * f - knobSize * 0.5f, w.rect.y, knobSize,
                                         knobSize};
                    if (knob.texture)
                        picture(handle, knob, false, 1, {0.97f, 0.97f, 0.97f}, 1);
                    else
                        rect(handle, {0.95f, 0.95f, 0.95f}, 1);
                    break;
                }
                case RenderWidget::Kind::Text:
                    text(w.rect, w.text, w.fontSize, w.color, w.alpha, true);
                    break;
                // Adds no vertices; the clipping comes from the clip that widgets carry
                // themselves.
                case RenderWidget::Kind::Scroll:
                    break;
                case RenderWidget::Kind::Map: {
                    // The terrain under the map's square, north up, then the marks over it.
                    const GuiRect& r = w.rect;
                    if (!s.terrains.empty() && w.mapSpan > 0) {
                        const RenderTerrain& t = s.terrains.front();
                        if (const unsigned tex = mapTextureFor(t)) {
                            // The depth shown follows from the widget's shape, so a unit of ground
                            // is as long on the screen both ways: a span of 100 in a 200 by 100
                            // widget shows 50 in z.
                            const float spanZ = w.mapSpan * r.height / std::max(r.width, 1.f);
                            const float sx = std::max(t.size.x, 1e-3f), sz = std::max(t.size.z, 1e-3f);
                            // World positions become fractions of the terrain: centre 50 and span
                            // 100 on a terrain 200 wide from 0 give u from 0 to 0.5. Beyond the
                            // terrain the clamped texture repeats its border colour.
                            const float u0 = (w.mapCentre.x - w.mapSpan * 0.5f - t.origin.x) / sx;
                            const float u1 = (w.mapCentre.x + w.mapSpan * 0.5f - t.origin.x) / sx;
                            // The map texture's first row is the lowest z, so the top of the
                            // widget gets the larger v, which puts rising z upwards.
                            const float vTop = (w.mapCentre.z + spanZ * 0.5f - t.origin.z) / sz;
                            const float vBottom = (w.mapCentre.z - spanZ * 0.5f - t.origin.z) / sz;
                            use(tex);
                            quad(r.x, r.y, r.x + r.width, r.y + r.height, u0, vTop, u1, vBottom, Vec3::one(),
                                 1, 2);
                        }
                    }
                    const float mark = std::clamp(r.width * 0.1f, 8.f, 40.f);
                    for (const RenderWidget::Mark& m : w.marks) {
                        const float cx = r.x + m.u * r.width, cy = r.y + m.v * r.height;
                        // A mark without a sprite name stands for the player: it is 1.3 times
                        // larger and uses the paw sprite. A map 300 wide has marks of 30 pixels
                        // and a player mark of 39.
                        const bool player = m.sprite.empty();
                        const float size = player ? mark * 1.3f : mark;
                        const Sprite sp = spriteFor(player ? "paw" : m.sprite);
                        const GuiRect at{cx - size * 0.5f, cy - size * 0.5f, size, size};
                        if (sp.texture) {
                            picture(at, sp, false, 1, Vec3::one(), 1);
                        } else {
                            use(whiteTexture_);
                            rect(at, player ? Vec3{1, 0.9f, 0.3f} : Vec3{0.9f, 0.2f, 0.2f}, 1);
                        }
                    }
                    break;
                }
            }
        }
    // Draw commands carry no clip, so the last widget's clip is taken off before they are added.
    if (!(clip == GuiRect{})) {
        close();
        clip = {};
        begin(sprite, clip);
    }
    for (const DrawCommand& d : s.draw) {
        if (d.kind == DrawCommand::Kind::Label) {
            text(d.rect, d.text, d.fontSize, d.color, d.alpha, false);
        } else if (d.kind == DrawCommand::Kind::Texture) {
            const Sprite sp = spriteFor(d.texture);
            if (sp.texture)
                picture(d.rect, sp, false, 1, d.color, d.alpha);
            else {
                use(whiteTexture_);
                rect(d.rect, d.color, d.alpha);
            }
        } else {
            use(whiteTexture_);
            rect(d.rect, d.color, d.alpha);
        }
    }
    close();
    // Leaving here is fine because no drawing state has been changed yet; the setup and its
    // undoing both come below.
    if (v.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(at(uiProgram_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(at(uiProgram_, "uFont"), 0);
    glUniform1i(at(uiProgram_, "uSprite"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_->texture());
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(),
                 GL_STREAM_DRAW);
    // Unit 1 stays active through the loop so that each batch's texture reaches uSprite while the
    // font remains on unit 0. This replaces the shadow map on unit 1, which drawScene() binds
    // again for its colour pass.
    glActiveTexture(GL_TEXTURE1);
    for (const Batch& b : batches) {
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.sprite ? b.sprite : whiteTexture_);
        // A clip without width means no clipping, so the test has to be turned off again after a
        // clipped batch.
        if (b.clip.width > 0) {
            // Scissor boxes count from the bottom left.
            glEnable(GL_SCISSOR_TEST);
            // With a screen 600 high, a clip at y 100 and 200 high starts at 600 - 100 - 200 = 300
            // from the bottom.
            glScissor(static_cast<int>(std::floor(b.clip.x)),
                      static_cast<int>(std::floor(static_cast<float>(height) - b.clip.y - b.clip.height)),
                      static_cast<int>(std::ceil(b.clip.width)), static_cast<int>(std::ceil(b.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
    }
    // The scissor box also limits glClear, so one left on would keep part of the next frame from
    // being cleared.
    glDisable(GL_SCISSOR_TEST);
    // The texture lookups and the font bind to whichever unit is active, and the next frame
    // expects that to be unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace pb
