#include "core/ui/ui_image.hpp"

#include "core/ui/ui_painter.hpp"
#include "core/objects/world.hpp"

namespace core {

bool FieldCodec<UnitInterval>::read(const Json& j, UnitInterval& out, LoadContext& ctx) {
    float value = 0;
    if (!FieldCodec<float>::read(j, value, ctx)) return false;
    // The assignment clamps, so 1.5 in the data loads as 1 rather than failing.
    out = value;
    return true;
}

bool FieldCodec<Rect>::read(const Json& j, Rect& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 4) return ctx.fail("expected [x, y, width, height]");
    for (const Json& v : j)
        if (!v.is_number()) return ctx.fail("expected [x, y, width, height]");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return true;
}

Box Image::filledRect(const Box& rect) const {
    if (imageType != ImageType::Filled) return rect;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float extent = (rect.max[axis] - rect.min[axis]) * fillAmount;
    Box filled = rect;
    // For a horizontal span of 0 to 200 and an amount of 0.25, origin 0 draws 0 to 50 and any
    // other origin 150 to 200.
    if (fillOrigin == 0) filled.max[axis] = rect.min[axis] + extent;
    else filled.min[axis] = rect.max[axis] - extent;
    return filled;
}

void Image::paint(UiPainter& painter, const Box& rect, const Color& tint) {
    if (imageType == ImageType::Filled && fillAmount <= 0) return;
    painter.fill(filledRect(rect), tinted(color, tint));
}

void RawImage::setTexture(Picture picture) {
    picture_ = std::move(picture);
    uploaded_ = false;
}

void RawImage::paint(UiPainter& painter, const Box& rect, const Color& tint) {
    SpriteBatch& batch = painter.batch();
    if (!uploaded_) {
        batch.destroyTexture(texture_);
        texture_ = batch.createTexture(picture_);
        uploaded_ = true;
        if (batch.keepsPixels()) picture_ = {};
    }
    // Without a picture it is a plain rectangle of its colour.
    if (texture_ == kWhiteTexture) painter.fill(rect, tinted(color, tint));
    else painter.picture(rect, uvRect, tinted(color, tint), texture_);
}

void RawImage::OnDestroy() {
    if (texture_ != kWhiteTexture) spriteBatch(world()).destroyTexture(texture_);
    // Forgetting the handle keeps a second call from freeing the texture twice.
    texture_ = kWhiteTexture;
}

DM_REGISTER_COMPONENT(Image);
DM_REGISTER_COMPONENT(RawImage);


void Image::describe(Describe<Image>& d) {
    d.field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);

}

void RawImage::describe(Describe<RawImage>& d) {
    d.field("color", &RawImage::color)
        .field("raycastTarget", &RawImage::raycastTarget)
        .field("uvRect", &RawImage::uvRect);

}
}  // namespace core
