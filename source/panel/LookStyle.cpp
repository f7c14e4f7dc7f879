#include "panel/LookStyle.h"

#include "panel/Palette.h"

namespace kelvane
{
namespace
{
using palette::black;
using palette::white;

const juce::Colour retroBrown (0xFF6B5B4A);

// The look's own colours; the theme's parts are filled in by themePartsFor.
LookStyle ownStyleOf (Look look)
{
    LookStyle s;
    s.look = look;

    switch (look)
    {
        case Look::danger:
            s.title = "Kelvane  [DANGER]";
            s.background = juce::Colour (0xFF0A0000);
            s.titleColour = palette::dangerRed.withAlpha (0.7f);
            s.showsThemeLabels = false;
            s.tooltip = { juce::Colour (0xFF1A0808), juce::Colour (0xFFE0A0A0), juce::Colour (0xFF802020).withAlpha (0.5f) };
            s.serviceAccent = palette::dangerRed;
            return s;

        case Look::spark:
            s.title = "Kelvane  [SPARK]";
            s.background = juce::Colour (0xFF0E0D0B);
            s.titleColour = palette::sparkGold.withAlpha (0.5f);
            s.themeLabel = palette::sparkGold;
            s.themeLabelAlphaScale = 0.25f; // the theme waits until SPARK is left
            s.tooltip = { juce::Colour (0xFF18170F), juce::Colour (0xFFFFD700), juce::Colour (0xFF55502E).withAlpha (0.5f) };
            s.serviceAccent = palette::sparkGold;
            s.shadedSlats = SlatShade { juce::Colour (0xFF201E18), juce::Colour (0xFF141310),
                                        juce::Colour (0xFF3A3528).withAlpha (0.22f),
                                        juce::Colour (0xFF2A2820).withAlpha (0.3f), juce::Colour (0xFFFFD700), 0.04f };
            return s;

        case Look::retro:
            s.title = "Kelvane";
            s.background = juce::Colour (0xFFD8D0C0);
            s.titleColour = retroBrown.withAlpha (0.35f);
            s.themeLabel = juce::Colour (0xFF4A3E2E);
            s.tooltip = { juce::Colour (0xFF2A2520), juce::Colour (0xFFC8C0B0), retroBrown.withAlpha (0.4f) };
            s.serviceAccent = palette::lightGreen;
            return s;

        case Look::dark:
            s.title = "Kelvane";
            s.background = juce::Colour (0xFF080A10);
            s.titleColour = white.withAlpha (0.35f);
            s.themeLabel = white;
            s.tooltip = { juce::Colour (0xFF0E1218), juce::Colour (0xFFD8E0E8), juce::Colour (0xFF404858).withAlpha (0.5f) };
            s.serviceAccent = palette::darkGreen;
            s.shadedSlats = SlatShade { juce::Colour (0xFF1A2030), juce::Colour (0xFF0E1220),
                                        juce::Colour (0xFF2A3448).withAlpha (0.18f),
                                        juce::Colour (0xFF1A2030).withAlpha (0.25f), juce::Colour (0xFF2060A0), 0.05f };
            return s;

        case Look::light:
            break;
    }

    s.title = "Kelvane";
    s.background = juce::Colour (0xFFE9EDF2);
    s.titleColour = black.withAlpha (0.35f);
    s.themeLabel = black;
    s.tooltip = { juce::Colour (0xFFE4E8EC), juce::Colour (0xFF202428), juce::Colour (0xFFA0A8B0).withAlpha (0.5f) };
    s.serviceAccent = palette::lightGreen;
    return s;
}

// Captions print more solidly on the Retro and danger panels, which are busier.
constexpr float solidCaptionAlpha = 0.92f;

ThemeParts themeParts (Theme theme)
{
    switch (theme)
    {
        // Size label, bezel, VENT and DUCT accents, captions; the slider's track and thumb.
        case Theme::retro:
            return { retroBrown.withAlpha (0.85f), juce::Colour (0xFF3A3630), juce::Colour (0xFF6A9A78),
                     juce::Colour (0xFFA07858), juce::Colour (0xFFC8C0B0), solidCaptionAlpha,
                     { juce::Colour (0xFF2A2824), 0.15f, juce::Colour (0xFF3A3630).withAlpha (0.5f),
                       juce::Colour (0xFFB0ACA4), 0.08f, juce::Colour (0xFF3A3630), 0.5f } };

        case Theme::dark:
            return { white.withAlpha (0.85f), juce::Colour (0xFF0A0C12), juce::Colour (0xFF3080C0),
                     juce::Colour (0xFFC06040), white, std::nullopt,
                     { juce::Colour (0xFF080C14), 0.25f, white.withAlpha (0.06f), juce::Colour (0xFF3A4050), 0.1f,
                       white.withAlpha (0.08f), 1.0f } };

        case Theme::light:
            break;
    }

    return { black.withAlpha (0.85f), juce::Colour (0xFF2A2E38), juce::Colour (0xFF4A90C0), juce::Colour (0xFFD08050),
             black, std::nullopt,
             { juce::Colour (0xFFC8CCD4), 0.08f, black.withAlpha (0.08f), juce::Colour (0xFFF0F2F6), 0.35f,
               black.withAlpha (0.1f), 1.0f } };
}

ThemeParts themePartsFor (Look look, Theme theme, bool on)
{
    auto parts = themeParts (theme);

    if (look == Look::danger)
    {
        // The bezels and the slider faces stay the theme's.
        parts.windowSizeLabel = juce::Colour (0xFFFF6060).withAlpha (0.85f);
        parts.ventAccent = parts.ductAccent = juce::Colour (0xFFE05050);
        parts.caption = juce::Colour (0xFFE8C0C0);
        parts.captionAlpha = solidCaptionAlpha;
        return parts;
    }

    if (theme != Theme::light)
        return parts;

    // On a dark body black captions would vanish: the spark look's and the switched-off unit's.
    const auto onDark = themeParts (Theme::dark);
    if (look == Look::spark)
    {
        parts.windowSizeLabel = onDark.windowSizeLabel;
        parts.slider = onDark.slider;
    }
    if (look == Look::spark || ! on)
        parts.caption = onDark.caption;

    return parts;
}
} // namespace

Look lookOf (const LookState& s)
{
    if (s.danger)
        return Look::danger;
    if (s.spark)
        return Look::spark;

    switch (themeOf (s))
    {
        case Theme::retro: return Look::retro;
        case Theme::dark: return Look::dark;
        case Theme::light: break;
    }

    return Look::light;
}

Theme themeOf (const LookState& s)
{
    if (s.retro)
        return Theme::retro;
    return s.dark ? Theme::dark : Theme::light;
}

LookStyle styleFor (const LookState& s)
{
    auto style = ownStyleOf (lookOf (s));
    style.theme = themeOf (s);
    style.on = s.on;
    style.parts = themePartsFor (style.look, style.theme, s.on);
    return style;
}
} // namespace kelvane
