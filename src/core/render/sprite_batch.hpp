#pragma once
// Screen-space 2D drawing for canvases: textured, coloured quads in window
// pixels (origin top-left, y down). Anyone may record quads during the frame
// (UI render, OnGUI); the renderer draws them after the 3D pass, sorted by
// layer order (stable within a layer), merging neighbouring quads of the same
// texture into one draw call. Headless, the same recording and counting runs
// without GL, so tests can read drawCalls() and quadCount().
#include "core/net/image.hpp"
#include "core/math/math.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class World;

// 0 is the built-in 1×1 white texture: plain coloured quads use it.
using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

// x, y of the top-left corner and the size. For UVs: 0..1 across the
// texture, v = 0 at the picture's first (top) row.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

inline constexpr Rect kFullUv{0, 0, 1, 1};

struct SpriteVertex {
    Vec2 position{0};  // window pixels
    Vec2 uv{0};
    Color color;
};

// What the renderer uploads and draws; one entry per merged draw call.
struct SpriteDraw {
    TextureId texture = kWhiteTexture;
    uint32_t firstVertex = 0;  // six vertices (two triangles) per quad
    uint32_t vertexCount = 0;
};

class SpriteBatch {
public:
    // Starts a layer (a canvas); layers draw in ascending order, equal orders in
    // the order they began. Quads outside begin()/end() go to layer 0.
    void begin(int sortingOrder = 0);
    void quad(const Rect& rect, const Rect& uv, const Color& color, TextureId texture = kWhiteTexture);
    // Corners top-left, top-right, bottom-right, bottom-left, for rotated or
    // skewed quads.
    void quad(const std::array<Vec2, 4>& corners, const Rect& uv, const Color& color,
              TextureId texture = kWhiteTexture);
    void end();

    // The target's size in pixels for this frame (the window's drawable size,
    // or 576 × 1024 headless).
    Vec2 screenSize() const { return screenSize_; }

    // Pictures become textures; an empty image yields kWhiteTexture.
    // updateTexture replaces the pixels (the size may change, e.g. when a glyph
    // atlas grows). Unknown ids are ignored.
    TextureId createTexture(const Picture& image);
    void updateTexture(TextureId texture, const Picture& image);
    void destroyTexture(TextureId texture);
    Vec2 textureSize(TextureId texture) const;
    // True when a GPU keeps the pixels of each texture, so the picture it was
    // made from may be let go.
    bool keepsPixels() const { return static_cast<bool>(backend_.create); }

    // Draw calls and quads of the last finished frame.
    int drawCalls() const { return lastDrawCalls_; }
    int quadCount() const { return lastQuads_; }

    // ---- For the renderer.
    struct TextureBackend {
        std::function<uint32_t(const Picture&)> create;         // returns a GL name
        std::function<void(uint32_t, const Picture&)> update;
        std::function<void(uint32_t)> destroy;
    };
    void setTextureBackend(TextureBackend backend) { backend_ = std::move(backend); }
    uint32_t backendHandle(TextureId texture) const;
    void setWhiteHandle(uint32_t handle);
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    // Sorts the layers and merges runs of one texture; the vertices and draws
    // stay valid until clear().
    void build(std::vector<SpriteVertex>& vertices, std::vector<SpriteDraw>& draws);
    // Ends the frame: the counts of this frame become drawCalls()/quadCount().
    void clear();

private:
    struct Layer {
        int order = 0;
        bool loose = false;  // quads recorded outside begin()/end()
        std::vector<SpriteVertex> vertices;
        std::vector<TextureId> textures;  // one per quad
    };
    struct Texture {
        uint32_t handle = 0;
        Vec2 size{0};
        bool live = false;
    };
    Layer& current();
    Layer& startLayer(int order, bool loose);

    // Layers keep their buffers from frame to frame; the first layerCount_ are this frame's.
    std::vector<Layer> layers_;
    size_t layerCount_ = 0;
    std::vector<const Layer*> sortedLayers_;
    int openLayer_ = -1;
    std::vector<Texture> textures_{Texture{0, Vec2(1), true}};
    TextureBackend backend_;
    Vec2 screenSize_{576, 1024};
    int frameDrawCalls_ = 0, frameQuads_ = 0;
    int lastDrawCalls_ = 0, lastQuads_ = 0;
};

// The world's batch (owned by the renderer system).
SpriteBatch& spriteBatch(World& world);

}  // namespace core
