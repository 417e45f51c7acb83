#pragma once
// The GL side of the RenderSystem: shaders, mesh buffers, instanced draws, the
// optional offscreen frame (kept after presenting, so the last frame can be
// read back on any driver) and the sprite pass. Needs a current GL 3.3 core context.
#include "core/platform/log.hpp"
#include "core/render/program_cache.hpp"
#include "core/render/renderer.hpp"

#include <array>
#include <memory>
#include <string>

namespace core {

class GlRenderer {
public:
    // A lit program that fails to link when first needed is logged once on log.
    static std::unique_ptr<GlRenderer> create(Log& log, std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    uint32_t createTexture(const Picture& image);
    void updateTexture(uint32_t texture, const Picture& image);
    void destroyTexture(uint32_t texture);
    uint32_t whiteTexture() const { return white_; }

    // Draws into the window's back buffer, or into an offscreen frame of the
    // window's size that present() copies there. drawScene clears the frame,
    // so it comes first after beginFrame.
    void beginFrame(Vec2 size, bool offscreen);
    void drawScene(const DrawList& list, const SpriteBatch& textures);
    void drawSprites(const std::vector<SpriteVertex>& vertices, const std::vector<SpriteDraw>& draws,
                     const SpriteBatch& textures);
    // Copies the offscreen frame, when there is one, to the window's back buffer.
    void present();
    // The offscreen frame; without one the window's back buffer, which after
    // the swap still holds the frame where swapping copies it (Mesa's software
    // rasteriser) and is undefined where it flips.
    bool readPixels(Picture& out) const;
    // The lit programs linked so far: each is linked when a batch first needs it.
    int linkedLitPrograms() const;

private:
    explicit GlRenderer(Log& log) : log_(log) {}
    struct LitProgram {
        unsigned program = 0;
        bool failed = false;  // linking was tried and did not work: not tried again
        int viewProjection = -1, cameraPosition = -1, fog = -1, fogColor = -1, sunDirection = -1, sunColor = -1,
            ambient = -1, pointPosition = -1, pointColor = -1, texture = -1, shadowMatrix = -1, shadowMap = -1,
            shadowPicture = -1;
    };

    bool init(std::string& error);
    // Kept programs are read back only from the driver that wrote them.
    void openProgramCache();
    // Read back from the program cache when it holds this program, else
    // compiled, linked and kept there; 0 with `error` set when it does not link.
    unsigned link(const char* defines, const char* vertexSource, const char* fragmentSource, std::string& error);
    bool initLit(LitProgram& lit, const char* defines, std::string& error);
    // Program k, linked if this is its first use and given this pass's
    // uniforms if it has not had them yet; null when it does not link.
    const LitProgram* litProgram(size_t k, const DrawList& list, const CameraPass& pass, bool glowing);
    static void useLit(const LitProgram& lit, const DrawList& list, const CameraPass& pass, Vec3 fogColor);
    bool initShadows(std::string& error);
    void drawShadowPass(const ShadowPass& shadow);
    void clearFrame();
    void resizeTarget(int width, int height);
    void setInstanceOffset(uint32_t firstInstance);
    void drawBatch(const MeshBatch& batch);
    void drawWorldSprites(const CameraPass& pass, const SpriteBatch& textures);

    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // The lit programs by what they add: bit 0 the texture, bit 1 the lamps,
    // bit 2 the sun's shadow. A scene needs a few of them, and a linked program
    // holds about 2 MB of the driver's memory, so none is linked before a batch needs it.
    static constexpr size_t kTextured = 1, kPointLit = 2, kShadowed = 4;
    std::array<LitProgram, 8> lit_{};
    unsigned litReady_ = 0;  // bit k: lit_[k] has the current pass's uniforms
    Log& log_;
    ProgramCache programs_;
    std::string driver_;  // renderer and version, the first part of each kept program's key
    unsigned depthProgram_ = 0;
    int depthViewProjection_ = -1;
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    bool shadowWraps_ = false;  // the picture is read with wrap-around
    unsigned spriteProgram_ = 0;
    int spriteScreen_ = -1, spriteTexture_ = -1;
    unsigned worldSpriteProgram_ = 0;
    int worldSpriteViewProjection_ = -1, worldSpriteTexture_ = -1;
    std::array<MeshBuffers, kMeshKindCount> meshes_{};
    unsigned instanceVbo_ = 0;
    unsigned spriteVao_ = 0, spriteVbo_ = 0;
    unsigned worldSpriteVao_ = 0, worldSpriteVbo_ = 0;
    unsigned white_ = 0;
    unsigned framebuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;  // of the offscreen frame
    int width_ = 0, height_ = 0;              // of the frame being drawn
    bool offscreen_ = false;
};

}  // namespace core
