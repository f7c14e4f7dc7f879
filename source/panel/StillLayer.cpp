#include "panel/StillLayer.h"

#include <cmath>
#include <cstring>

namespace kelvane
{
namespace
{
// The picture sits one pixel in from each edge of its image, so that moving it never reads outside.
constexpr int border = 1;
// From this many screen pixels per pixel of the unit, the image trembles by whole screen pixels.
constexpr float wholePixelTrembleScale = 2.0f;

// `source` moved right and down by fx/256 and fy/256 of a pixel into `dest`, one pixel smaller
// each way: every pixel is a mix of itself and its left, upper and upper-left neighbours, with
// weights in 256ths that add up to 256. Byte by byte, so the compiler can vectorise it.
void moveByFraction (const juce::Image& source, juce::Image& dest, int fx, int fy)
{
    const auto w = source.getWidth() - border, h = source.getHeight() - border;

    if (dest.isNull() || dest.getWidth() != w || dest.getHeight() != h)
        dest = juce::Image (source.getFormat(), w, h, false, juce::SoftwareImageType());

    // In 16 bits: the weights add up to 256, so no sum can pass 255 * 256 + 128, and the
    // narrow lanes let the compiler mix twice as many bytes per instruction.
    const auto d = (juce::uint16) ((fx * fy + 128) >> 8);
    const auto b = (juce::uint16) (fx - d), c = (juce::uint16) (fy - d), a = (juce::uint16) (256 - fx - fy + d);

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (dest, juce::Image::BitmapData::writeOnly);
    const auto step = from.pixelStride, bytes = w * step;

    for (int y = 0; y < h; ++y)
    {
        const auto* upper = from.getLinePointer (y);
        const auto* lower = from.getLinePointer (y + 1);
        auto* out = to.getLinePointer (y);

        for (int i = 0; i < bytes; ++i)
        {
            const auto sum = (juce::uint16) (a * lower[i + step] + b * lower[i] + c * upper[i + step] + d * upper[i] + 128);
            out[i] = (juce::uint8) (sum >> 8);
        }
    }
}
} // namespace

void StillLayer::update (const StillKey& key, juce::Rectangle<int> area, float pixelScale, const Part& drawStill)
{
    if (valid && key == drawnFor && area == drawnArea && pixelScale == drawnScale)
        return;

    // At the screen's own resolution, so that a scaled display shows the image pixel for pixel.
    const auto w = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * pixelScale)) + 2 * border;
    const auto h = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * pixelScale)) + 2 * border;

    if (image.isNull() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    everyFrame.clear();
    everyFramePixels.clear();
    keptCount = 0; // the new image holds no part yet
    recording = true;
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                            .scaled (pixelScale)
                            .translated ((float) border, (float) border));
        drawStill (g);
    }
    recording = false;

    drawnFor = key;
    drawnArea = area;
    drawnScale = pixelScale;
    valid = true;
    ++drawCount;
}

void StillLayer::drawImage (juce::Graphics& g, juce::Point<float> offset)
{
    if (! valid)
        return;

    drawPixelParts();

    // The offset in 256ths of a screen pixel: whole pixels move the image for free, the rest
    // is mixed into a moved copy. On a dense screen a whole screen pixel is already a fraction of
    // the unit's, fine enough for the tremble, and mixing four times the pixels would cost more
    // than the rest of the frame.
    const auto inSteps = [dense = drawnScale >= wholePixelTrembleScale] (float screenPixels)
    { return dense ? 256 * juce::roundToInt (screenPixels) : juce::roundToInt (screenPixels * 256.0f); };
    const auto sx = inSteps (offset.x * drawnScale), sy = inSteps (offset.y * drawnScale);
    const auto ix = (int) std::floor ((float) sx / 256.0f), iy = (int) std::floor ((float) sy / 256.0f);
    const auto fx = sx - 256 * ix, fy = sy - 256 * iy;

    const juce::Image* shown = &image;
    auto at = juce::Point<int> (ix - border, iy - border);

    if (fx != 0 || fy != 0)
    {
        moveByFraction (image, moved, fx, fy);
        shown = &moved;
        at = { ix, iy };
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (*shown, juce::AffineTransform::translation ((float) at.x, (float) at.y)
                                        .scaled (1.0f / drawnScale)
                                        .translated ((float) drawnArea.getX(), (float) drawnArea.getY()));
}

void StillLayer::drawPixelParts()
{
    putBackWhatPartsCovered();
    if (everyFramePixels.empty())
        return;

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // The image's pixel (border, border) shows the area's top-left corner.
    const auto origin = (drawnArea.getPosition().toFloat() * drawnScale).roundToInt() - juce::Point<int> (border, border);
    PixelCanvas canvas { pixels, drawnScale, origin, [this, &pixels] (juce::Rectangle<int> area) { keep (pixels, area); } };

    for (const auto& part : everyFramePixels)
        part (canvas);
}

namespace
{
// Copies `area` of the pixels row by row between the image and a packed buffer, either way.
enum class Copy { outOfImage, intoImage };

void copyRows (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::uint8* buffer, Copy direction)
{
    const auto rowBytes = (size_t) (area.getWidth() * pixels.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* row = pixels.getPixelPointer (area.getX(), area.getY() + y);
        auto* packed = buffer + (size_t) y * rowBytes;
        if (direction == Copy::outOfImage)
            std::memcpy (packed, row, rowBytes);
        else
            std::memcpy (row, packed, rowBytes);
    }
}
} // namespace

void StillLayer::keep (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area)
{
    if (keptCount == kept.size())
        kept.emplace_back();

    auto& k = kept[keptCount++];
    k.area = area.getIntersection ({ pixels.width, pixels.height });
    k.bytes.resize ((size_t) (k.area.getWidth() * pixels.pixelStride * k.area.getHeight()));
    copyRows (pixels, k.area, k.bytes.data(), Copy::outOfImage);
}

void StillLayer::putBackWhatPartsCovered()
{
    if (keptCount == 0)
        return;

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // The last kept first: where two parts overlapped, the earlier one kept the image as drawn.
    while (keptCount > 0)
    {
        auto& k = kept[--keptCount];
        copyRows (pixels, k.area, k.bytes.data(), Copy::intoImage);
    }
}

void StillLayer::drawParts (juce::Graphics& g) const
{
    for (const auto& part : everyFrame)
        part (g);
}

void StillLayer::drawIntoImageEveryFrame (juce::Graphics& g, PixelPart part, const Part& onScreen)
{
    if (recording)
        everyFramePixels.push_back (std::move (part));
    else
        onScreen (g);
}

void StillLayer::drawEveryFrame (juce::Graphics& g, Part part)
{
    if (recording)
        everyFrame.push_back (std::move (part));
    else
        part (g);
}
} // namespace kelvane
