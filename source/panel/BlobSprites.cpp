#include "panel/BlobSprites.h"

namespace kelvane
{
namespace
{
// Room for the antialiased edge around the ellipse.
constexpr int margin = 1;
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

    juce::Graphics::ScopedSaveState saved (g);
    // A pure translation is then rounded to whole screen pixels instead of resampling the image.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft));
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
