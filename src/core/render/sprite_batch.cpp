#include "core/render/sprite_batch.hpp"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace core {

SpriteBatch::Layer& SpriteBatch::startLayer(int order, bool loose) {
    if (layerCount_ == layers_.size()) layers_.emplace_back();
    Layer& layer = layers_[layerCount_++];
    layer.order = order;
    layer.loose = loose;
    layer.vertices.clear();
    layer.textures.clear();
    return layer;
}

void SpriteBatch::begin(int sortingOrder) {
    assert(openLayer_ < 0 && "SpriteBatch::begin without end");
    startLayer(sortingOrder, false);
    openLayer_ = static_cast<int>(layerCount_) - 1;
}

void SpriteBatch::end() {
    assert(openLayer_ >= 0 && "SpriteBatch::end without begin");
    openLayer_ = -1;
}

SpriteBatch::Layer& SpriteBatch::current() {
    if (openLayer_ >= 0) return layers_[static_cast<size_t>(openLayer_)];
    // Loose quads share one layer 0 per run of loose calls.
    if (layerCount_ == 0 || !layers_[layerCount_ - 1].loose) return startLayer(0, true);
    return layers_[layerCount_ - 1];
}

void SpriteBatch::quad(const Rect& r, const Rect& uv, const Color& color, TextureId texture) {
    quad({Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x, r.y + r.height}},
         uv, color, texture);
}

void SpriteBatch::quad(const std::array<Vec2, 4>& c, const Rect& uv, const Color& color, TextureId texture) {
    if (color.a <= 0) return;
    Layer& layer = current();
    const Vec2 t[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                       {uv.x, uv.y + uv.height}};
    // Two triangles, added in one step.
    const SpriteVertex six[6] = {{c[0], t[0], color}, {c[1], t[1], color}, {c[2], t[2], color},
                                 {c[0], t[0], color}, {c[2], t[2], color}, {c[3], t[3], color}};
    layer.vertices.insert(layer.vertices.end(), std::begin(six), std::end(six));
    layer.textures.push_back(texture);
}

TextureId SpriteBatch::createTexture(const Picture& image) {
    if (image.empty()) return kWhiteTexture;
    // Without a backend the handle is 0, but the texture is live and has its size, so
    // textureSize() works headless.
    Texture texture{backend_.create ? backend_.create(image) : 0, Vec2(image.width, image.height), true};
    // Freed slots are reused before the table grows, so an id must not be kept after
    // destroyTexture(): it may name another picture later.
    for (size_t i = 1; i < textures_.size(); ++i)
        if (!textures_[i].live) {
            textures_[i] = texture;
            return static_cast<TextureId>(i);
        }
    textures_.push_back(texture);
    return static_cast<TextureId>(textures_.size() - 1);
}

void SpriteBatch::updateTexture(TextureId id, const Picture& image) {
    if (id == kWhiteTexture || id >= textures_.size() || !textures_[id].live || image.empty()) return;
    textures_[id].size = Vec2(image.width, image.height);
    if (backend_.update) backend_.update(textures_[id].handle, image);
}

void SpriteBatch::destroyTexture(TextureId id) {
    if (id == kWhiteTexture || id >= textures_.size() || !textures_[id].live) return;
    if (backend_.destroy) backend_.destroy(textures_[id].handle);
    textures_[id] = Texture{};
}

Vec2 SpriteBatch::textureSize(TextureId id) const {
    return id < textures_.size() && textures_[id].live ? textures_[id].size : Vec2(0);
}

uint32_t SpriteBatch::backendHandle(TextureId id) const {
    return id < textures_.size() && textures_[id].live ? textures_[id].handle : textures_[kWhiteTexture].handle;
}

void SpriteBatch::setWhiteHandle(uint32_t handle) { textures_[kWhiteTexture].handle = handle; }

void SpriteBatch::build(std::vector<SpriteVertex>& vertices, std::vector<SpriteDraw>& draws) {
    vertices.clear();
    draws.clear();
    // An insertion sort: stable, in place, and the layers are a few canvases.
    sortedLayers_.clear();
    for (size_t i = 0; i < layerCount_; ++i) {
        const Layer* layer = &layers_[i];
        auto at = sortedLayers_.end();
        while (at != sortedLayers_.begin() && (*(at - 1))->order > layer->order) --at;
        sortedLayers_.insert(at, layer);
    }
    for (const Layer* layer : sortedLayers_) {
        for (size_t q = 0; q < layer->textures.size(); ++q) {
            // Dead textures draw white rather than reading a freed GL name.
            TextureId texture = textureSize(layer->textures[q]).x > 0 ? layer->textures[q] : kWhiteTexture;
            if (draws.empty() || draws.back().texture != texture)
                draws.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
            vertices.insert(vertices.end(), layer->vertices.begin() + static_cast<std::ptrdiff_t>(q * 6),
                            layer->vertices.begin() + static_cast<std::ptrdiff_t>(q * 6 + 6));
            draws.back().vertexCount += 6;
        }
    }
    frameDrawCalls_ = static_cast<int>(draws.size());
    frameQuads_ = static_cast<int>(vertices.size() / 6);
}

void SpriteBatch::clear() {
    lastDrawCalls_ = frameDrawCalls_;
    lastQuads_ = frameQuads_;
    frameDrawCalls_ = frameQuads_ = 0;
    layerCount_ = 0;
    openLayer_ = -1;
}

}  // namespace core
