#include "panel/BlobSprites.h"

#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace kelvane
{
namespace
{
// Room for the antialiased edge around the ellipse.
constexpr int margin = 1;

// Premultiplied `from` over `to`, channel by channel exactly as the framework blends a pixel:
// the source, plus the destination times (256 - source alpha) / 256, held at 255.
void blendPixel (const juce::uint8* from, juce::uint8* to)
{
    const auto keep = (unsigned) (256 - from[juce::PixelARGB::indexA]);
    for (int c = 0; c < 4; ++c)
        to[c] = (juce::uint8) juce::jmin (255u, from[c] + ((to[c] * keep) >> 8));
}

void blendRow (const juce::uint8* from, juce::uint8* to, int pixels)
{
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: no product passes 255 * 256, so nothing is lost.
    const auto zero = _mm_setzero_si128();
    const auto full = _mm_set1_epi32 (256);
    for (; x + 4 <= pixels; x += 4)
    {
        const auto source = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + 4 * x));
        const auto dest = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (to + 4 * x));
        const auto keep = _mm_sub_epi32 (full, _mm_srli_epi32 (source, 8 * juce::PixelARGB::indexA));
        const auto keepBoth = _mm_or_si128 (keep, _mm_slli_epi32 (keep, 16)); // in both halves of each pixel
        const auto keepLow = _mm_unpacklo_epi32 (keepBoth, keepBoth), keepHigh = _mm_unpackhi_epi32 (keepBoth, keepBoth);
        const auto low = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dest, zero), keepLow), 8);
        const auto high = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (dest, zero), keepHigh), 8);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + 4 * x), _mm_adds_epu8 (source, _mm_packus_epi16 (low, high)));
    }
#endif
    for (; x < pixels; ++x)
        blendPixel (from + 4 * x, to + 4 * x);
}

// Where the framework puts an image drawn at a translation of `position` screen pixels: on the
// nearest whole pixel, from the position in 256ths, halves rounded up.
int toWholeScreenPixel (float position) { return ((int) (position * 256.0f) + 128) >> 8; }

void blendImage (const juce::Image& sprite, juce::Image::BitmapData& into, juce::Point<int> at)
{
    const juce::Image::BitmapData from (sprite, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < from.height; ++y)
        blendRow (from.getLinePointer (y), into.getPixelPointer (at.x, at.y + y), from.width);
}
} // namespace

const juce::Image& BlobSprites::spriteFor (const Key& key)
{
    auto& sprite = sprites[key];
    sprite.used = true;

    if (sprite.image.isNull())
    {
        const auto [w, h, argb] = key;
        sprite.image = juce::Image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true, juce::SoftwareImageType());
        juce::Graphics g (sprite.image);
        g.setColour (juce::Colour (argb));
        g.fillEllipse ((float) margin, (float) margin, (float) w, (float) h);
    }

    return sprite.image;
}

void BlobSprites::fill (juce::Graphics& g, juce::Point<float> centre, float width, float height, juce::Colour colour)
{
    // A faint halo can round to no alpha at all: it would change nothing.
    if (colour.getAlpha() == 0)
        return;

    // Sized in screen pixels, so that a dense display blends the sprite pixel for pixel.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto w = juce::jmax (1, juce::roundToInt (width * scale)), h = juce::jmax (1, juce::roundToInt (height * scale));
    const auto& image = spriteFor ({ w, h, colour.getARGB() });
    const auto topLeft = centre - juce::Point<float> ((float) image.getWidth(), (float) image.getHeight()) / (2.0f * scale);

    if (layering)
    {
        layerScale = scale;
        placed.push_back ({ &image, { toWholeScreenPixel (topLeft.x * scale), toWholeScreenPixel (topLeft.y * scale) } });
        return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    // A pure translation is then rounded to whole screen pixels instead of resampling the image.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft));
}

void BlobSprites::beginLayer()
{
    layering = true;
    placed.clear();
}

void BlobSprites::endLayer (juce::Graphics& g)
{
    layering = false;
    if (placed.empty())
        return;

    juce::Rectangle<int> area;
    for (const auto& p : placed)
        area = area.isEmpty() ? p.image->getBounds() + p.at : area.getUnion (p.image->getBounds() + p.at);

    if (layer.getWidth() < area.getWidth() || layer.getHeight() < area.getHeight())
        layer = juce::Image (juce::Image::ARGB, juce::jmax (area.getWidth(), layer.getWidth()),
                             juce::jmax (area.getHeight(), layer.getHeight()), false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < area.getHeight(); ++y)
            std::memset (pixels.getLinePointer (y), 0, (size_t) (area.getWidth() * pixels.pixelStride));
        for (const auto& p : placed)
            blendImage (*p.image, pixels, p.at - area.getPosition());
    }
    placed.clear();

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (layer.getClippedImage ({ area.getWidth(), area.getHeight() }),
                            juce::AffineTransform::translation (area.getPosition().toFloat()).scaled (1.0f / layerScale));
}

void BlobSprites::endFrame()
{
    for (auto it = sprites.begin(); it != sprites.end();)
    {
        if (it->second.used)
        {
            it->second.used = false;
            ++it;
        }
        else
        {
            it = sprites.erase (it);
        }
    }
}
} // namespace kelvane
