// The mist's sprites: a blob blended from a sprite is the ellipse the fill would draw at the
// nearest whole screen pixel, and the cache keeps only what the last frame used.
#include <gtest/gtest.h>

#include "panel/BlobSprites.h"

#include <algorithm>

namespace
{
// A background with texture, so that a wrong blend shows in every channel.
juce::Image striped (int w, int h, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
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
                sprites.fill (g, row.centre, row.w, row.h, colour);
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
    auto image = striped (100, 70, 1.0f);
    juce::Graphics g (image);
    kelvane::BlobSprites sprites;
    const auto blue = juce::Colour (0x2662D6FF);

    // Two blobs of one size and colour share a sprite; another alpha or size is another sprite;
    // a colour that rounds to no alpha draws nothing and keeps nothing.
    sprites.fill (g, { 30, 30 }, 20, 10, blue);
    sprites.fill (g, { 60, 30 }, 20.3f, 10.2f, blue);
    sprites.fill (g, { 30, 50 }, 20, 10, blue.withAlpha ((juce::uint8) 0x27));
    sprites.fill (g, { 60, 50 }, 24, 10, blue);
    sprites.fill (g, { 60, 50 }, 24, 10, blue.withAlpha (0.001f));
    EXPECT_EQ (sprites.spriteCount(), 3u);

    sprites.endFrame();
    EXPECT_EQ (sprites.spriteCount(), 3u);

    sprites.fill (g, { 30, 30 }, 20, 10, blue);
    sprites.endFrame();
    EXPECT_EQ (sprites.spriteCount(), 1u);

    sprites.endFrame();
    EXPECT_EQ (sprites.spriteCount(), 0u);
}

// Blobs blended into one picture first and that onto the screen: the same as blending each onto
// the screen, but for the rounding of the two orders (a level at most per layer of overlap).
TEST (BlobSprites, ALayerOfBlobsShowsWhatBlendingEachShows)
{
    struct Blob { juce::Point<float> centre; float w, h; juce::uint32 argb; };
    const Blob blobs[] = {
        { { 30.0f, 30.0f }, 40.0f, 24.0f, 0x2662D6FF }, { { 42.3f, 34.8f }, 37.0f, 21.0f, 0x1870E0F0 },
        { { 50.0f, 40.0f }, 30.0f, 30.0f, 0xFFFF4020 }, { { 55.5f, 38.2f }, 21.0f, 13.0f, 0x80FFFFFF },
        { { 20.0f, 55.0f }, 13.0f, 9.0f, 0x03C0E0F0 },  { { 70.0f, 20.0f }, 5.0f, 3.0f, 0x40102030 },
    };

    for (const auto scale : { 1.0f, 2.0f, 1.5f })
    {
        auto layered = striped (100, 70, scale);
        auto direct = layered.createCopy();
        const auto draw = [&] (juce::Image& image, bool asLayer)
        {
            kelvane::BlobSprites sprites;
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (asLayer)
                sprites.beginLayer();
            for (const auto& b : blobs)
                sprites.fill (g, b.centre, b.w, b.h, juce::Colour (b.argb));
            if (asLayer)
                sprites.endLayer (g);
        };
        draw (layered, true);
        draw (direct, false);
        EXPECT_LE (largestDifference (layered, direct), 3) << "at " << scale;
        EXPECT_GT (largestDifference (layered, striped (100, 70, scale)), 100) << "the blobs were drawn at " << scale;
    }
}
