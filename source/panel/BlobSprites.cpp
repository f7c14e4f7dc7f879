#include "panel/BlobSprites.h"

#include <array>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace kelvane
{
namespace
{
// Room for the antialiased edge around the ellipse.
constexpr int margin = 1;
constexpr int rgbBytes = 3;

// The premultiplied colour's bytes in the order an RGB picture holds them, repeated so that eight
// in a row can be read from any of the three starting bytes.
using ColourPattern = std::array<juce::uint16, 16>;

ColourPattern patternOf (juce::PixelARGB colour)
{
    std::array<juce::uint16, rgbBytes> one {};
    one[juce::PixelRGB::indexR] = colour.getRed();
    one[juce::PixelRGB::indexG] = colour.getGreen();
    one[juce::PixelRGB::indexB] = colour.getBlue();

    ColourPattern pattern {};
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = one[i % rgbBytes];
    return pattern;
}

// A blob's colour and alpha, each scaled by the weight of its byte, over `count` bytes of an RGB
// picture, exactly as the framework blends its filled sprite: the sprite's byte, plus the
// picture's byte times (256 - the sprite's alpha) / 256, held at 255.
void blendWeighted (const juce::uint16* weights, const ColourPattern& colour, juce::uint16 alpha, juce::uint8* to, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time in 16-bit lanes: no product passes 256 * 255, so nothing is lost.
    const auto zero = _mm_setzero_si128();
    const auto full = _mm_set1_epi16 (256);
    const auto alphas = _mm_set1_epi16 ((short) alpha);
    const auto blendEight = [&] (int at, __m128i dest)
    {
        const auto weight = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (weights + at));
        const auto pattern = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (colour.data() + at % rgbBytes));
        const auto source = _mm_srli_epi16 (_mm_mullo_epi16 (weight, pattern), 8);
        const auto keep = _mm_sub_epi16 (full, _mm_srli_epi16 (_mm_mullo_epi16 (weight, alphas), 8));
        return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (dest, keep), 8));
    };
    for (; i + 16 <= count; i += 16)
    {
        const auto dest = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (to + i));
        const auto low = blendEight (i, _mm_unpacklo_epi8 (dest, zero));
        const auto high = blendEight (i + 8, _mm_unpackhi_epi8 (dest, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + i), _mm_packus_epi16 (low, high));
    }
    for (; i + 8 <= count; i += 8)
    {
        const auto sum = blendEight (i, _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (to + i)), zero));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (to + i), _mm_packus_epi16 (sum, sum));
    }
#endif
    for (; i < count; ++i)
    {
        const auto source = (unsigned) (weights[i] * colour[(size_t) i % rgbBytes]) >> 8;
        const auto keep = 256u - ((unsigned) (weights[i] * alpha) >> 8);
        to[i] = (juce::uint8) juce::jmin (255u, source + ((to[i] * keep) >> 8));
    }
}

// Records how the framework's solid fill would weight each pixel while it walks an edge table:
// a lone pixel by its level, a run by its level plus one, a covered pixel fully.
struct CoverageRecorder
{
    std::vector<juce::uint16>& weights;
    int rowBytes, y = 0;

    void setEdgeTableYPos (int newY) { y = newY; }
    void handleEdgeTablePixel (int x, int level) { put (x, 1, level); }
    void handleEdgeTablePixelFull (int x) { put (x, 1, 256); }
    void handleEdgeTableLine (int x, int width, int level) { put (x, width, level + 1); }
    void handleEdgeTableLineFull (int x, int width) { put (x, width, 256); }

    void put (int x, int width, int weight)
    {
        auto* row = weights.data() + (size_t) (y * rowBytes + x * rgbBytes);
        std::fill_n (row, width * rgbBytes, (juce::uint16) weight);
    }
};

juce::Path ellipseWithMargin (int w, int h)
{
    juce::Path ellipse;
    ellipse.addEllipse ((float) margin, (float) margin, (float) w, (float) h);
    return ellipse;
}

// Where the framework puts an image drawn at a translation of `position` screen pixels: on the
// nearest whole pixel, from the position in 256ths, halves rounded up.
int toWholeScreenPixel (float position) { return ((int) (position * 256.0f) + 128) >> 8; }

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
        g.fillPath (ellipseWithMargin (w, h));
    }

    return sprite.image;
}

const BlobSprites::Shape& BlobSprites::shapeFor (int w, int h)
{
    auto& shape = shapes[{ w, h }];
    shape.used = true;

    if (shape.weights.empty())
    {
        // The table the framework builds to fill the sprite, walked as its solid fill walks it.
        const juce::Rectangle<int> bounds (w + 2 * margin, h + 2 * margin);
        juce::EdgeTable table (bounds, ellipseWithMargin (w, h), {});
        table.clipToRectangle (bounds);
        shape.rowBytes = bounds.getWidth() * rgbBytes;
        shape.weights.assign ((size_t) (shape.rowBytes * bounds.getHeight()), 0);
        CoverageRecorder recorder { shape.weights, shape.rowBytes };
        table.iterate (recorder);

        for (int y = 0; y < bounds.getHeight(); ++y)
        {
            const auto* row = shape.weights.data() + y * shape.rowBytes;
            int first = 0, end = bounds.getWidth();
            while (first < end && row[first * rgbBytes] == 0)
                ++first;
            while (end > first && row[(end - 1) * rgbBytes] == 0)
                --end;
            shape.covered.push_back ({ first, end });
        }
    }

    return shape;
}

void BlobSprites::beginLayer (float scale)
{
    layerScale = scale;
    placed.clear();
}

void BlobSprites::fill (juce::Point<float> centre, float width, float height, juce::Colour colour)
{
    // A faint halo can round to no alpha at all: it would change nothing.
    if (colour.getAlpha() == 0)
        return;

    // Sized in screen pixels, so that a dense display blends the sprite pixel for pixel.
    const auto scale = layerScale;
    const auto w = juce::jmax (1, juce::roundToInt (width * scale)), h = juce::jmax (1, juce::roundToInt (height * scale));
    const auto topLeft = centre - juce::Point<float> ((float) (w + 2 * margin), (float) (h + 2 * margin)) / (2.0f * scale);
    placed.push_back ({ { w, h, colour.getARGB() }, { toWholeScreenPixel (topLeft.x * scale), toWholeScreenPixel (topLeft.y * scale) } });
}

void BlobSprites::endLayer (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    // A whole-pixel translation is then a plain blend, not a resampling of the image.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);

    for (const auto& p : placed)
        g.drawImageTransformed (spriteFor (p.key), juce::AffineTransform::translation (p.at.toFloat()).scaled (1.0f / layerScale));
    placed.clear();
}

void BlobSprites::endLayer (PixelCanvas& canvas)
{
    const auto bounds = juce::Rectangle<int> (canvas.pixels.width, canvas.pixels.height);
    jassert (canvas.pixels.pixelStride == rgbBytes);

    const auto areaOf = [&canvas] (const Placed& p)
    { return juce::Rectangle<int> (std::get<0> (p.key) + 2 * margin, std::get<1> (p.key) + 2 * margin) + p.at - canvas.origin; };

    juce::Rectangle<int> touched;
    for (const auto& p : placed)
        touched = touched.getUnion (areaOf (p).getIntersection (bounds));
    if (! touched.isEmpty())
        canvas.keep (touched);

    for (const auto& p : placed)
    {
        const auto area = areaOf (p);
        const auto shown = area.getIntersection (bounds);
        if (shown.isEmpty())
            continue;

        const auto& shape = shapeFor (std::get<0> (p.key), std::get<1> (p.key));
        const auto colour = juce::Colour (std::get<2> (p.key)).getPixelARGB();
        const auto pattern = patternOf (colour);
        for (int y = shown.getY(); y < shown.getBottom(); ++y)
        {
            const auto row = y - area.getY();
            const auto pixels = shape.covered[(size_t) row].movedToStartAt (shape.covered[(size_t) row].getStart() + area.getX())
                                    .getIntersectionWith ({ shown.getX(), shown.getRight() });
            if (pixels.isEmpty())
                continue;

            blendWeighted (shape.weights.data() + row * shape.rowBytes + (pixels.getStart() - area.getX()) * rgbBytes, pattern,
                           colour.getAlpha(), canvas.pixels.getPixelPointer (pixels.getStart(), y), pixels.getLength() * rgbBytes);
        }
    }
    placed.clear();
}

namespace
{
template <typename Cache>
void keepOnlyTheUsed (Cache& cache)
{
    for (auto it = cache.begin(); it != cache.end();)
    {
        if (it->second.used)
        {
            it->second.used = false;
            ++it;
        }
        else
        {
            it = cache.erase (it);
        }
    }
}
} // namespace

void BlobSprites::endFrame()
{
    keepOnlyTheUsed (sprites);
    keepOnlyTheUsed (shapes);
}
} // namespace kelvane
