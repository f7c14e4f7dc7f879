#include "panel/KelvaneUI.h"

#include <array>
#include <cmath>
#include <optional>

// The mist is not simulated: every particle is a fixed random record, and each frame places it in
// closed form from the animation clock, so it never needs resetting and costs nothing when idle.

namespace
{
constexpr int maxBlobs = 4;

// One blob of a particle: its share of the particle's alpha, its wobble reach and its size.
struct Blob
{
    float alphaShare, wobbleX, wobbleY, scale;
};

// base + perUnit * u, for the constants that grow with the amount or with a particle's field.
struct Ramp
{
    float base, perUnit;

    float at (float u) const { return base + perUnit * u; }
};

// Everything that sets a variant apart, except its overall density (see variantDensity).
struct MistVariant
{
    int particleStride;
    juce::Colour colour;
    bool fades;
    Ramp fallSpeed; // by the particle's rate
    Ramp sway;      // by the amount
    float swayFreq;
    Ramp bob; // by the amount
    float bobFreq;
    Ramp sizeScale;  // by the amount
    Ramp size;       // by the particle's size
    float widthRatio, heightRatio;
    Ramp opacity; // by the particle's size
    int numBlobs;
    std::array<Blob, maxBlobs> blobs;
};

// The spark look crackles instead.
std::optional<MistVariant> variantFor (kelvane::Look look)
{
    using kelvane::Look;

    switch (look)
    {
        case Look::spark: return std::nullopt;

        case Look::danger:
            return MistVariant { 4, juce::Colour (0xFFFF4020), true,
                                 { 0.24f, 0.46f },
                                 { 2.0f, 7.0f }, 2.0f,
                                 { 1.5f, 5.0f }, 1.6f,
                                 { 0.45f, 0.6f },
                                 { 14.0f, 36.0f },
                                 1.6f, 0.85f,
                                 { 0.18f, 0.55f },
                                 2, { { { 0.5f, 1.5f, 0.8f, 1.0f }, { 0.25f, 4.5f, 2.8f, 1.5f }, {}, {} } } };

        case Look::dark:
            return MistVariant { 2, juce::Colour (0xFFBFE8F3).withSaturation (0.26f).withBrightness (0.84f), true,
                                 { 0.24f, 0.46f },
                                 { 3.0f, 10.0f }, 2.0f,
                                 { 2.0f, 7.0f }, 1.6f,
                                 { 0.5f, 0.72f },
                                 { 18.0f, 54.0f },
                                 1.85f, 0.88f,
                                 { 0.14f, 0.58f },
                                 4, { { { 0.38f, 2.0f, 1.0f, 1.0f },
                                        { 0.19f, 5.2f, 3.0f, 1.38f },
                                        { 0.12666667f, 8.4f, 5.0f, 1.76f },
                                        { 0.095f, 11.6f, 7.0f, 2.14f } } } };

        case Look::retro:
            return MistVariant { 2, juce::Colour (0xFF8ABFA0), true,
                                 { 0.24f, 0.46f },
                                 { 3.0f, 10.0f }, 2.0f,
                                 { 2.0f, 7.0f }, 1.6f,
                                 { 0.5f, 0.72f },
                                 { 18.0f, 54.0f },
                                 1.75f, 0.95f,
                                 { 0.18f, 0.64f },
                                 2, { { { 0.5f, 2.0f, 1.0f, 1.0f }, { 0.25f, 5.8f, 3.3f, 1.5f }, {}, {} } } };

        case Look::light:
            break;
    }

    // Light: round, concentric and never fading, so the droplets stay crisp on the pale casing.
    return MistVariant { 1, juce::Colour (0xFF62D6FF), false,
                         { 0.3f, 0.55f },
                         { 4.0f, 12.0f }, 2.2f,
                         { 3.0f, 8.0f }, 1.8f,
                         { 0.55f, 0.7f },
                         { 16.0f, 50.0f },
                         1.0f, 1.0f,
                         { 0.35f, 0.7f },
                         3, { { { 0.55f, 0.0f, 0.0f, 1.0f },
                                { 0.275f, 0.0f, 0.0f, 1.35f },
                                { 0.18333334f, 0.0f, 0.0f, 1.7f },
                                {} } } };
}

// Overall density; strain only brightens the danger and dark mist.
float variantDensity (kelvane::Look look, float amount, float strain)
{
    using kelvane::Look;

    switch (look)
    {
        case Look::danger: return (0.1f + 0.9f * amount) * 0.08f * (1.0f + 0.2f * strain);
        case Look::dark: return (0.1f + 0.95f * amount) * 0.12f * (1.0f + 0.2f * strain);
        case Look::retro: return (0.1f + 0.9f * amount) * 0.12f;
        case Look::spark:
        case Look::light: break;
    }

    return (0.15f + 0.95f * amount) * 0.12f;
}

float positiveFraction (float value)
{
    const auto f = std::fmod (value, 1.0f);
    return f < 0.0f ? f + 1.0f : f;
}

// Falling particles thin out towards the bottom of their fall.
float fadeAt (float q)
{
    const auto fade = q < 0.0f ? 1.0f : 1.0f - juce::jmin (q, 1.0f);
    return fade * std::sqrt (fade);
}
} // namespace

void KelvaneUI::seedMist()
{
    // Randomly seeded, so two panels side by side never show the same mist.
    juce::Random random;

    for (auto& p : mistParticles)
    {
        p.x = random.nextFloat();
        p.y = random.nextFloat();
        p.size = 0.1f + 0.22f * random.nextFloat();
        p.rate = 0.25f + 1.15f * random.nextFloat();
        p.phase = juce::MathConstants<float>::twoPi * random.nextFloat();
    }
}

void KelvaneUI::drawMist (juce::Graphics& g, juce::Rectangle<float> area, float amount, float strain)
{
    placeMist (g.getInternalContext().getPhysicalPixelScaleFactor(), area, amount, strain);
    mistBlobs.endLayer (g);
}

void KelvaneUI::drawMist (kelvane::PixelCanvas& canvas, juce::Rectangle<float> area, float amount, float strain)
{
    placeMist (canvas.scale, area, amount, strain);
    mistBlobs.endLayer (canvas);
}

void KelvaneUI::placeMist (float pixelScale, juce::Rectangle<float> area, float amount, float strain)
{
    const auto d = amount;

    // Whatever this frame draws, the sprites it did not use go.
    mistBlobs.endFrame();
    mistBlobs.beginLayer (pixelScale);

    const auto look = lookStyle.look;
    const auto found = variantFor (look);

    if (d < 0.005f || ! found)
        return;

    const auto& variant = *found;

    // From 36% down the vent to 150% of its height below its top edge.
    const auto fall = juce::jmax (1.14f * area.getHeight(), 0.0f);
    const auto top = area.getY() + 0.36f * area.getHeight();

    // A zero-height vent gives no fall to fade over.
    if (variant.fades && ! (fall > 0.0f))
        return;

    const auto t = animTime;
    const auto density = variantDensity (look, d, strain);
    const auto sway = variant.sway.at (d);
    const auto bob = variant.bob.at (d);
    const auto sizeScale = variant.sizeScale.at (d);

    for (size_t i = 0; i < mistParticles.size(); i += (size_t) variant.particleStride)
    {
        const auto& p = mistParticles[i];

        const auto progress = positiveFraction (p.y + t * variant.fallSpeed.at (p.rate));
        const auto baseY = top + progress * fall;
        const auto fade = variant.fades ? fadeAt ((baseY - top) / fall) : 1.0f;

        const auto cx = area.getX() + p.x * area.getWidth() + sway * std::sin (variant.swayFreq * t + p.phase);
        const auto cy = baseY + bob * std::cos (variant.bobFreq * t + p.phase);

        const auto s = sizeScale * variant.size.at (p.size);
        const auto bw = variant.widthRatio * s;
        const auto bh = variant.heightRatio * s;
        const auto alpha = density * variant.opacity.at (p.size) * fade;

        const auto wobbleX = std::sin (1.7f * p.phase + 0.7f * t);
        const auto wobbleY = std::cos (1.3f * p.phase + 0.6f * t);

        for (int b = 0; b < variant.numBlobs; ++b)
        {
            const auto& blob = variant.blobs[(size_t) b];
            const auto w = blob.scale * bw;
            const auto h = blob.scale * bh;
            const auto bx = cx + blob.wobbleX * wobbleX;
            const auto by = cy + blob.wobbleY * wobbleY;

            mistBlobs.fill ({ bx, by }, w, h, variant.colour.withAlpha (alpha * blob.alphaShare));
        }
    }
}
