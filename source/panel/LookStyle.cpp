#include "panel/LookStyle.h"

#include "panel/Palette.h"

namespace kelvane
{
namespace
{
using palette::black;
using palette::white;

const juce::Colour retroBrown (0xFF6B5B4A);

// The colours every look has of its own: the page's, the tooltips' and the service panel's.
LookStyle ownColours (Look look, const char* title, juce::Colour background, juce::Colour titleColour,
                      juce::Colour themeLabel, TooltipColours tooltip, juce::Colour serviceAccent)
{
    LookStyle s;
    s.look = look;
    s.title = title;
    s.background = background;
    s.titleColour = titleColour;
    s.themeLabel = themeLabel;
    s.tooltip = tooltip;
    s.serviceAccent = serviceAccent;
    return s;
}

// The look's own record; the theme's parts are filled in by themePartsFor.
LookStyle ownStyleOf (Look look)
{
    const auto& red = palette::dangerRed;
    const auto& gold = palette::sparkGold;

    switch (look)
    {
        case Look::danger:
        {
            auto s = ownColours (look, "Kelvane  [DANGER]", juce::Colour (0xFF0A0000), red.withAlpha (0.7f), {},
                                 { juce::Colour (0xFF1A0808), juce::Colour (0xFFE0A0A0),
                                   juce::Colour (0xFF802020).withAlpha (0.5f) },
                                 red);
            s.showsThemeLabels = false;
            return s;
        }

        case Look::spark:
        {
            auto s = ownColours (look, "Kelvane  [SPARK]", juce::Colour (0xFF0E0D0B), gold.withAlpha (0.5f), gold,
                                 { juce::Colour (0xFF18170F), juce::Colour (0xFFFFD700),
                                   juce::Colour (0xFF55502E).withAlpha (0.5f) },
                                 gold);
            s.themeLabelAlphaScale = 0.25f; // the theme waits until SPARK is left
            s.shadedSlats = SlatShade { juce::Colour (0xFF201E18), juce::Colour (0xFF141310),
                                        juce::Colour (0xFF3A3528).withAlpha (0.22f),
                                        juce::Colour (0xFF2A2820).withAlpha (0.3f), juce::Colour (0xFFFFD700), 0.04f };
            return s;
        }

        case Look::retro:
            return ownColours (look, "Kelvane", juce::Colour (0xFFD8D0C0), retroBrown.withAlpha (0.35f),
                               juce::Colour (0xFF4A3E2E),
                               { juce::Colour (0xFF2A2520), juce::Colour (0xFFC8C0B0), retroBrown.withAlpha (0.4f) },
                               palette::lightGreen);

        case Look::dark:
        {
            auto s = ownColours (look, "Kelvane", juce::Colour (0xFF080A10), white.withAlpha (0.35f), white,
                                 { juce::Colour (0xFF0E1218), juce::Colour (0xFFD8E0E8),
                                   juce::Colour (0xFF404858).withAlpha (0.5f) },
                                 palette::darkGreen);
            s.shadedSlats = SlatShade { juce::Colour (0xFF1A2030), juce::Colour (0xFF0E1220),
                                        juce::Colour (0xFF2A3448).withAlpha (0.18f),
                                        juce::Colour (0xFF1A2030).withAlpha (0.25f), juce::Colour (0xFF2060A0), 0.05f };
            return s;
        }

        case Look::light:
            break;
    }

    return ownColours (look, "Kelvane", juce::Colour (0xFFE9EDF2), black.withAlpha (0.35f), black,
                       { juce::Colour (0xFFE4E8EC), juce::Colour (0xFF202428), juce::Colour (0xFFA0A8B0).withAlpha (0.5f) },
                       palette::lightGreen);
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
