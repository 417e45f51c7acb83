#pragma once
// Plain coloured rectangles (bars, panels, buttons) and pictures on a canvas.
#include "core/net/image.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/ui/ui_graphic.hpp"

#include <array>
#include <string_view>

namespace core {

// A float kept within 0 … 1 on every write, as a fill amount is: a health bar
// that is pushed past full or below empty reads back as 1 or 0.
class UnitInterval {
public:
    UnitInterval(float v = 0) : value_(clamp01(v)) {}
    UnitInterval& operator=(float v) {
        value_ = clamp01(v);
        return *this;
    }
    UnitInterval& operator+=(float d) { return *this = value_ + d; }
    UnitInterval& operator-=(float d) { return *this = value_ - d; }
    operator float() const { return value_; }

private:
    float value_;
};

template <>
struct FieldCodec<UnitInterval> {
    static bool read(const Json& j, UnitInterval& out, LoadContext& ctx);
};

// [x, y, width, height].
template <>
struct FieldCodec<Rect> {
    static bool read(const Json& j, Rect& out, LoadContext& ctx);
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

constexpr auto enumNames(ImageType) { return std::array<std::string_view, 2>{"Simple", "Filled"}; }
constexpr auto enumNames(FillMethod) { return std::array<std::string_view, 2>{"Horizontal", "Vertical"}; }

class Image : public Graphic {
public:
    // Filled images show the `fillAmount` share of their rectangle, growing
    // from the left (or bottom) edge, or from the right (top) with fillOrigin 1.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    UnitInterval fillAmount{1};

    void paint(UiPainter& painter, const Box& rect, const Color& tint) override;

    // The part of `rect` that is drawn.
    Box filledRect(const Box& rect) const;

    static void describe(Describe<Image>& d);
};

// A picture, e.g. one downloaded for a cross-promotion banner. It is uploaded
// to the GPU when first drawn after a change and freed with the component; once
// on a GPU its decoded pixels are let go.
class RawImage : public Graphic {
public:
    // 0 … 1 across the picture, v = 0 at its top row.
    Rect uvRect = kFullUv;

    void setTexture(Picture picture);
    // The pixels until a GPU holds them, then empty.
    const Picture& texture() const { return picture_; }
    bool hasTexture() const { return uploaded_ ? texture_ != kWhiteTexture : !picture_.empty(); }

    void paint(UiPainter& painter, const Box& rect, const Color& tint) override;
    void OnDestroy() override;

    static void describe(Describe<RawImage>& d);

private:
    Picture picture_;
    TextureId texture_ = kWhiteTexture;
    bool uploaded_ = false;
};

}  // namespace core
