#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Which look the unit shows, decided once at the start of each paint, and the record of colours
// that the page, the widgets, the tooltips, the service panel and the mist read from it.
namespace kelvane
{
// In the order of the theme parameter.
enum class Theme
{
    light,
    dark,
    retro
};

enum class Look
{
    light,
    dark,
    retro,
    spark,
    danger
};

// The mirrored state a look is decided from.
struct LookState
{
    bool danger = false, spark = false, retro = false, dark = false;
    bool on = true;
};

// The first that holds: danger, then spark, then retro, then dark, then light.
Look lookOf (const LookState& s);
Theme themeOf (const LookState& s); // retro before dark

// A vertical slider's track and thumb.
struct SliderFace
{
    juce::Colour track;
    float trackShadowAlpha;
    juce::Colour trackOutline, thumb;
    float thumbHighlightAlpha;
    juce::Colour thumbOutline;
    float fillGlowShare; // of the lit fill's glow
};

// A vent slat shaded from top to bottom, with light through the opening below it.
struct SlatShade
{
    juce::Colour top, bottom, highlight, outline, glow;
    float glowPerVent;
};

struct TooltipColours
{
    juce::Colour background, text, border;
};

// The colours the theme gives the widgets and the size label. The danger look brings its own;
// the spark look's dark body takes the Dark theme's where the Light theme's would be pale.
struct ThemeParts
{
    juce::Colour windowSizeLabel, bezel, ventAccent, ductAccent;
    juce::Colour caption;
    std::optional<float> captionAlpha; // fixed, or each caption's own
    SliderFace slider;
};

struct LookStyle
{
    Look look = Look::light;
    Theme theme = Theme::light;
    bool on = true; // off, the body is the switched-off one in every look

    // The page.
    const char* title = "";
    juce::Colour background, titleColour, themeLabel;
    bool showsThemeLabels = true;
    float themeLabelAlphaScale = 1.0f;

    TooltipColours tooltip;
    juce::Colour serviceAccent;
    std::optional<SlatShade> shadedSlats; // the standard and spark looks' slats; plain without

    ThemeParts parts;

    // Slider labels and lamp captions: `plainAlpha` where the look does not fix one.
    juce::Colour captionColour (float plainAlpha) const
    {
        return parts.caption.withAlpha (parts.captionAlpha.value_or (plainAlpha));
    }
};

LookStyle styleFor (const LookState& s);
} // namespace kelvane
