#pragma once
// The GL side of the RenderSystem: shaders, mesh buffers, instanced draws, the
// offscreen frame (kept after presenting, so the last frame can be read back)
// and the sprite pass. Needs a current GL 3.3 core context.
#include "core/renderer.hpp"

#include <array>
#include <memory>
#include <string>

namespace core {

class GlRenderer {
public:
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    uint32_t createTexture(const Picture& image);
    void updateTexture(uint32_t texture, const Picture& image);
    void destroyTexture(uint32_t texture);
    uint32_t whiteTexture() const { return white_; }

    // Sizes the offscreen frame to the window and draws into it.
    void beginFrame(Vec2 size);
    void drawScene(const DrawList& list, const SpriteBatch& textures);
    void drawSprites(const std::vector<SpriteVertex>& vertices, const std::vector<SpriteDraw>& draws,
                     const SpriteBatch& textures);
    // Copies the offscreen frame to the window's back buffer.
    void present();
    bool readPixels(Picture& out) const;

private:
    GlRenderer() = default;
    bool init(std::string& error);
    void resizeTarget(int width, int height);
    void setInstanceOffset(uint32_t firstInstance);

    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct LitUniforms {
        int viewProjection, cameraPosition, sunDirection, sunColor, ambient, pointPosition, pointColor, fog,
            fogColor, fogRange, texture;
    };

    unsigned litProgram_ = 0, spriteProgram_ = 0;
    LitUniforms lit_{};
    int spriteScreen_ = -1, spriteTexture_ = -1;
    std::array<MeshBuffers, kMeshKindCount> meshes_{};
    unsigned instanceVbo_ = 0;
    unsigned spriteVao_ = 0, spriteVbo_ = 0;
    unsigned white_ = 0;
    unsigned framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace core
