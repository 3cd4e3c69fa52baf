#pragma once
// Our renderer on OpenGL 3.3 core: draws a RenderSnapshot and nothing else. Per frame: a shadow
// map from the sun around the camera, the sky, the terrains and objects lit by the sun and the
// ambient light with fog, blended objects after the opaque ones, then the canvases and the
// immediate-mode list on top. Objects sharing a mesh and texture are drawn instanced, one call
// for each group; a model's parts are posed from the object's clip and each part of a model is
// such a group, so a wolf pack costs a call per part, not per wolf. Needs a current context; everything it
// makes lives until it is destroyed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/opengl/font_atlas.h"
#include "platform/render/render_snapshot.h"

namespace pb {

struct MeshData;
struct ModelData;

class GlRenderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
    };

    // `contentDir` is where textures (textures/<name>.png) and interface sprites
    // (sprites/<name>.png) are looked up.
    explicit GlRenderer(std::filesystem::path contentDir);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False with `error` set when the context lacks what the renderer needs.
    bool init(std::string* error);
    // Draws into the bound framebuffer, `width` x `height` pixels.
    void render(const RenderSnapshot& snapshot, int width, int height);
    // The player's picture quality: shadows off skip the sun's pass; a draw distance nearer than a
    // camera's far plane takes its place (0 keeps the camera's).
    struct Quality {
        bool shadows = true;
        float drawDistance = 0;
    };
    void setQuality(const Quality& q) { quality_ = q; }
    const Stats& stats() const { return stats_; }

  private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // A model of content/models with its parts uploaded; null when the name is a primitive or the
    // file is missing or refused (said once on stderr; it is then drawn as a box).
    struct Model {
        std::shared_ptr<const ModelData> data;
        std::vector<Mesh> parts;
    };
    Model* modelFor(const std::string& name);
    Mesh* meshFor(const std::string& name);
    Mesh upload(const MeshData& data);
    unsigned textureFor(const std::string& name);
    struct Sprite {
        unsigned texture = 0;  // 0 when the content has no such sprite
        int width = 0, height = 0;
    };
    Sprite spriteFor(const std::string& name);
    // The texture of a picture made at run time, uploaded the first time it is drawn; one whose
    // size and pixels disagree is said once on stderr (naming `where`) and drawn as its tint.
    Sprite pictureFor(const std::shared_ptr<const RgbaImage>& picture, const std::string& where);
    // Textures of pictures nothing holds any more (a replaced promotion) are freed.
    void dropUnusedPictures();
    // The terrain from above as a picture, coloured as it is drawn; remade when its data changes.
    unsigned mapTextureFor(const RenderTerrain& terrain);
    void drawScene(const RenderSnapshot& s, bool shadowPass, const float* viewProj,
                   const float* lightViewProj);
    void drawSky(const RenderSnapshot& s, int width, int height);
    void drawInterface(const RenderSnapshot& s, int width, int height);

    std::filesystem::path contentDir_;
    unsigned meshProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0;
    unsigned instanceVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, skyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0, whiteTexture_ = 0;
    static constexpr int kShadowSize = 2048;
    Quality quality_;
    std::map<std::string, Mesh> meshes_;
    std::map<std::string, Model> models_;  // a refused file stays, without data
    std::vector<Mat4> partPose_;
    std::unordered_map<const void*, std::pair<uint64_t, Mesh>> terrainMeshes_;
    std::map<std::string, unsigned> textures_;
    std::map<std::string, Sprite> sprites_;
    struct Picture {
        std::weak_ptr<const RgbaImage> image;
        Sprite sprite;
    };
    std::unordered_map<const RgbaImage*, Picture> pictures_;
    std::unordered_map<const void*, std::pair<uint64_t, unsigned>> mapTextures_;
    std::unique_ptr<FontAtlas> font_;
    Stats stats_;
};

}  // namespace pb
