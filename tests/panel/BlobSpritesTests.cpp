// The mist's sprites: a blob blended from a sprite is the ellipse the fill would draw at the
// nearest whole screen pixel, blending into a picture's pixels gives what the framework gives,
// and the cache keeps only what the last frame used.
#include <gtest/gtest.h>

#include "panel/BlobSprites.h"

#include <algorithm>

namespace
{
// A background with texture, so that a wrong blend shows in every channel.
juce::Image striped (int w, int h, float scale, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF20303A));
    g.setColour (juce::Colour (0xFFE0C080));
    for (int x = 0; x < image.getWidth(); x += 7)
        g.fillRect (x, 0, 3, image.getHeight());
    return image;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return largest;
}
} // namespace

TEST (BlobSprites, BlendTheFillsPixelsAtTheNearestWholePixel)
{
    // Centre, size and where the fill must land (its top-left in screen pixels).
    struct Row
    {
        const char* name;
        float scale;
        juce::Point<float> centre;
        float w, h;
        juce::Point<float> expectedTopLeft;
    };
    const Row rows[] = {
        // The sprite is the ellipse with a margin of 1 px: 32 x 22 for 30 x 20, from (25, 20) when
        // centred on (41, 31), so the ellipse lands one pixel in, at (26, 21).
        { "whole pixels", 1.0f, { 41.0f, 31.0f }, 30.0f, 20.0f, { 26.0f, 21.0f } },
        { "a quarter off", 1.0f, { 41.25f, 30.8f }, 30.0f, 20.0f, { 26.0f, 21.0f } },
        { "odd size", 1.0f, { 50.0f, 40.0f }, 27.4f, 13.0f, { 37.0f, 34.0f } }, // 29 x 15 from (35.5, 32.5), rounded
        { "dense display", 2.0f, { 41.0f, 31.0f }, 30.0f, 20.0f, { 52.0f, 42.0f } }, // 62 x 42 from (51, 41)
    };

    for (const auto& row : rows)
    {
        for (const auto colour : { juce::Colour (0x2662D6FF), juce::Colour (0x03C0E0F0), juce::Colour (0xFFFF4020) })
        {
            auto fromSprite = striped (100, 70, row.scale);
            auto filled = fromSprite.createCopy();
            kelvane::BlobSprites sprites;
            {
                juce::Graphics g (fromSprite);
                g.addTransform (juce::AffineTransform::scale (row.scale));
                sprites.beginLayer (row.scale);
                sprites.fill (row.centre, row.w, row.h, colour);
                sprites.endLayer (g);
            }
            {
                juce::Graphics g (filled);
                g.setColour (colour);
                g.fillEllipse (row.expectedTopLeft.x, row.expectedTopLeft.y, std::round (row.w * row.scale),
                               std::round (row.h * row.scale));
            }
            EXPECT_EQ (largestDifference (fromSprite, filled), 0) << row.name << ", colour " << colour.toString();
        }
    }
}

TEST (BlobSprites, KeepOnlyWhatTheLastFrameUsed)
{
    auto image = striped (100, 70, 1.0f, juce::Image::RGB);
    juce::Graphics g (image);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    kelvane::PixelCanvas canvas { pixels, 1.0f, {}, [] (juce::Rectangle<int>) {} };
    kelvane::BlobSprites sprites;
    const auto blue = juce::Colour (0x2662D6FF);

    // Two blobs of one size and colour share a sprite; another alpha or size is another sprite.
    // Blended into pixels, blobs of one size share a coverage table, whatever their alpha. A
    // colour that rounds to no alpha draws nothing and keeps nothing.
    const auto placeFirstFrame = [&]
    {
        sprites.beginLayer (1.0f);
        sprites.fill ({ 30, 30 }, 20, 10, blue);
        sprites.fill ({ 60, 30 }, 20.3f, 10.2f, blue);
        sprites.fill ({ 30, 50 }, 20, 10, blue.withAlpha ((juce::uint8) 0x27));
        sprites.fill ({ 60, 50 }, 24, 10, blue);
        sprites.fill ({ 60, 50 }, 24, 10, blue.withAlpha (0.001f));
    };
    placeFirstFrame();
    sprites.endLayer (g);
    placeFirstFrame();
    sprites.endLayer (canvas);
    EXPECT_EQ (sprites.spriteCount(), 3u);
    EXPECT_EQ (sprites.shapeCount(), 2u);

    sprites.endFrame();
    EXPECT_EQ (sprites.spriteCount(), 3u);
    EXPECT_EQ (sprites.shapeCount(), 2u);

    sprites.beginLayer (1.0f);
    sprites.fill ({ 30, 30 }, 20, 10, blue.withAlpha ((juce::uint8) 0x27));
    sprites.endLayer (canvas);
    sprites.endFrame();
    EXPECT_EQ (sprites.spriteCount(), 0u);
    EXPECT_EQ (sprites.shapeCount(), 1u);

    sprites.endFrame();
    EXPECT_EQ (sprites.shapeCount(), 0u);
}

// Blobs blended into the pixels of an RGB picture, in order, give exactly what the framework
// gives blending each onto it: overlapping, faint and opaque, partly outside the picture, at
// plain and dense scales and with the picture's origin anywhere on the screen.
TEST (BlobSprites, BlobsBlendedIntoPixelsMatchTheFramework)
{
    struct Blob { juce::Point<float> centre; float w, h; juce::uint32 argb; };
    const Blob blobs[] = {
        { { 30.0f, 30.0f }, 40.0f, 24.0f, 0x2662D6FF }, { { 42.3f, 34.8f }, 37.0f, 21.0f, 0x1870E0F0 },
        { { 50.0f, 40.0f }, 30.0f, 30.0f, 0xFFFF4020 }, { { 55.5f, 38.2f }, 21.0f, 13.0f, 0x80FFFFFF },
        { { 20.0f, 55.0f }, 13.0f, 9.0f, 0x03C0E0F0 },  { { 70.0f, 20.0f }, 5.0f, 3.0f, 0x40102030 },
        { { 3.0f, 66.0f }, 20.0f, 16.0f, 0x90A0FF40 },  { { 98.5f, 1.0f }, 30.0f, 12.0f, 0x5530C0FF },
        { { 61.0f, 52.0f }, 1.0f, 1.0f, 0xC0FFFFFF },   { { 64.2f, 51.7f }, 2.6f, 7.3f, 0x70FF8000 },
        { { 45.0f, 35.0f }, 60.0f, 45.0f, 0x0C62D6FF }, { { 80.0f, 60.0f }, 11.5f, 17.5f, 0xFE204060 },
    };

    for (const auto scale : { 1.0f, 2.0f, 1.5f })
    {
        for (const auto origin : { juce::Point<int>(), juce::Point<int> (-7, 12) })
        {
            // The framework's picture shows the screen from (0, 0); the canvas shows it from `origin`.
            auto byFramework = striped (100, 70, scale, juce::Image::RGB);
            auto intoPixels = juce::Image (juce::Image::RGB, byFramework.getWidth(), byFramework.getHeight(), false);
            const auto canvasOrigin = origin;
            {
                juce::Graphics g (intoPixels);
                g.drawImageAt (byFramework, -canvasOrigin.x, -canvasOrigin.y);
            }
            const auto placeBlobs = [&] (kelvane::BlobSprites& sprites)
            {
                sprites.beginLayer (scale);
                for (const auto& b : blobs)
                    sprites.fill (b.centre, b.w, b.h, juce::Colour (b.argb));
            };

            kelvane::BlobSprites sprites;
            {
                juce::Graphics g (byFramework);
                g.addTransform (juce::AffineTransform::scale (scale));
                placeBlobs (sprites);
                sprites.endLayer (g);
            }
            const auto before = intoPixels.createCopy();
            juce::Rectangle<int> kept;
            {
                juce::Image::BitmapData pixels (intoPixels, juce::Image::BitmapData::readWrite);
                kelvane::PixelCanvas canvas { pixels, scale, canvasOrigin, [&] (juce::Rectangle<int> area) { kept = area; } };
                placeBlobs (sprites);
                sprites.endLayer (canvas);
            }

            // Compared where the canvas shows the screen the framework's picture holds.
            const auto shared = byFramework.getBounds().getIntersection (intoPixels.getBounds() + canvasOrigin);
            EXPECT_EQ (largestDifference (byFramework.getClippedImage (shared),
                                          intoPixels.getClippedImage (shared - canvasOrigin)), 0)
                << "at " << scale << ", origin " << origin.toString();
            EXPECT_GT (largestDifference (byFramework, striped (100, 70, scale, juce::Image::RGB)), 100);
            // Every pixel a blob changed lies inside what the canvas was told to keep.
            EXPECT_TRUE (intoPixels.getBounds().contains (kept)) << kept.toString();
            for (int y = 0; y < intoPixels.getHeight(); ++y)
            {
                for (int x = 0; x < intoPixels.getWidth(); ++x)
                {
                    if (! kept.contains (x, y))
                    {
                        ASSERT_EQ (intoPixels.getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;
                    }
                }
            }
        }
    }
}
