#include "panel/Drawing.h"
#include "panel/KelvaneUI.h"
#include "panel/Palette.h"
#include "panel/looks/BodyLook.h"

// The Retro theme: a cream casing with a fine speckle, brown trim, raised keys that sink when
// selected, and ten louvres that open with the vent.
using namespace kelvane;

namespace
{
const juce::Colour cream (0xFFE8E2D6), sand (0xFFB8B0A0), trim (0xFF7A7268), key (0xFFA8A49C);
const juce::Colour ink (0xFF1E1E1A), soot (0xFF1A1815);

constexpr float casingGradientOverhang = 10.0f;

body::KeyFace retroKey (juce::Colour top, juce::Colour bottom, float shadowAlpha, std::optional<juce::Colour> highlight,
                        float highlightShare, juce::Colour outline, juce::Colour text, float fontHeight)
{
    return { top, bottom, soot.withAlpha (shadowAlpha), highlight, highlightShare, outline, 1.0f, text,
             juce::Font (fontHeight, juce::Font::bold) };
}

body::KeyFace modeKey (bool selected)
{
    if (selected)
        return retroKey (key.darker (0.6f), key.darker (0.8f), 0.4f, {}, 0.0f, ink.withAlpha (0.5f),
                         juce::Colour (0xFFE0DED8).withAlpha (0.9f), 9.5f);

    return retroKey (key.brighter (0.2f), key.darker (0.4f), 0.4f, juce::Colour (0xFFB0ACA4).withAlpha (0.18f), 0.28f,
                     trim.withAlpha (0.5f), juce::Colour (0xFF3A3630).withAlpha (0.9f), 9.5f);
}

// Clipped to whole pixels: the grain must not spill past the panel it textures.
void withClip (juce::Graphics& g, juce::Rectangle<float> area, const std::function<void()>& draw)
{
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (drawing::rounded (area)))
        draw();
}

// Ten louvres that thin out as the vent opens, with a glint in each opening.
void drawLouvres (juce::Graphics& g, juce::Rectangle<float> area, float vent)
{
    constexpr float corner = 2.5f;
    const auto louvres = layout::retroLouvres (area, 0.38f - 0.22f * vent);
    const auto highlightH = juce::jmax (0.22f * louvres.thickness, 0.0f);

    for (int i = 0; i < louvres.count; ++i)
    {
        const auto louvre = louvres.bar (i);
        // Every third louvre catches a little more light.
        const auto base = i % 3 == 1 ? juce::Colour (0xFF4A4842) : juce::Colour (0xFF4A4842).darker (0.15f);

        drawing::fillRounded (g, louvre.translated (1.0f, 1.0f), corner, soot.withAlpha (0.5f));
        drawing::fillRounded (g, louvre, corner, body::vertical (base, ink, louvre));
        drawing::fillRounded (g, louvre.withHeight (highlightH), corner, juce::Colour (0xFF6A6862).withAlpha (0.25f));
        drawing::outlineRounded (g, louvre, corner, ink.darker (0.2f).withAlpha (0.6f), 0.6f);

        if (vent > 0.1f)
        {
            const juce::Rectangle<float> glint (louvre.getX() + 2.0f, louvre.getBottom(), louvre.getWidth() - 4.0f,
                                                louvres.gap() / 2.0f);
            drawing::fillRounded (g, glint, 1.5f, juce::Colour (0xFF8ABFA0).withAlpha (0.06f * vent));
        }
    }
}

class RetroLook final : public body::BodyLook
{
public:
    explicit RetroLook (KelvaneUI& panel) : BodyLook (panel)
    {
        display = { trim.darker (0.4f), juce::Colour (0xFF1A1E18), {}, juce::Colour (0xFF404840).withAlpha (0.08f), 0.25f, {} };
        panelButton = retroKey (key.brighter (0.25f), key.darker (0.5f), 0.5f, juce::Colour (0xFFC8C4BC).withAlpha (0.2f), 0.3f,
                                trim.withAlpha (0.6f), ink.withAlpha (0.9f), 10.0f);
        const auto lowerFace = trim.darker (0.5f);
        lowerPanel = { soot.withAlpha (0.5f), { 1.5f, 1.5f }, lowerFace, lowerFace, trim.withAlpha (0.4f), 1.5f };
        selectedKey = modeKey (true);
        otherKey = modeKey (false);
        dangerCaptions = body::DangerCaptions::offered;
    }

    void drawCasing (juce::Graphics& g, juce::Rectangle<float> b, const layout::BodyLayout& l) const override
    {
        const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight(), cx = b.getCentreX();

        body::drawDropShadows (g, b, { { 12.0f, juce::Colour (0xFF2A2520).withAlpha (0.45f) }, { 6.0f, soot.withAlpha (0.2f) } });

        juce::Path casing;
        casing.addRoundedRectangle (x, y, w, h, body::casingCorner, body::casingCorner);

        drawing::paintUnder (g, b, body::hiddenByPanels (l), [&] {
            g.setGradientFill (juce::ColourGradient (cream, cx, y - casingGradientOverhang, sand.darker (0.15f), cx,
                                                     y + h + casingGradientOverhang, false));
            g.fillPath (casing);

            g.reduceClipRegion (casing);
            g.setColour (juce::Colour (0xFFEDE6D8).withAlpha (0.85f));
            g.fillRect (x, y, w, 0.14f * h);
            const juce::Rectangle<float> shade (x, y + 0.75f * h, w, 0.25f * h);
            g.setGradientFill (body::vertical (body::transparent, juce::Colour (0xFF3A352E).withAlpha (0.12f), shade));
            g.fillRect (shade);
            ui.drawRetroGrain (g, b, 1.0f);
        });

        drawing::outlineRounded (g, b, body::casingCorner, trim.withAlpha (0.5f), 2.0f);
        const juce::Rectangle<float> innerEdge (x + 1, y + 1, juce::jmax (w - 2, 0.0f), juce::jmax (h - 2, 0.0f));
        drawing::outlineRounded (g, innerEdge, body::casingCorner - 1, trim.withAlpha (0.2f), 1.0f);
    }

    void drawOnDisplay (juce::Graphics& g, const layout::BodyLayout& l) const override
    {
        withClip (g, l.innerDisplay, [&] { ui.drawRetroGrain (g, l.innerDisplay, 0.5f); });
    }

    void drawReadout (juce::Graphics& g, const layout::BodyLayout& l, float) const override
    {
        body::drawReadoutEveryFrame (ui, g, l.readout, palette::readoutColour (ui.speed, false).withAlpha (0.98f));
    }

    void drawLowerPanelTexture (juce::Graphics& g, const layout::BodyLayout& l) const override
    {
        withClip (g, l.lowerPanel, [&] { ui.drawRetroGrain (g, l.lowerPanel, 0.4f); });
    }

    std::optional<juce::Rectangle<float>> slatsArea (const layout::BodyLayout& l) const override { return l.retroVentSlats; }

    void drawVent (juce::Graphics& g, const layout::BodyLayout& l) const override { drawLouvres (g, l.ventArea, ui.vent); }

    // A paler mist: the strain shows less on the cream casing.
    void drawVentEveryFrame (juce::Graphics& g, const layout::BodyLayout& l, float strain, float fanLevel) const override
    {
        body::drawMistEveryFrame (ui, g, l, ui.vent * fanLevel, 0.6f * strain);
    }
};
} // namespace

void KelvaneUI::drawRetroGrain (juce::Graphics& g, juce::Rectangle<float> area, float amount)
{
    // A fixed seed on every call: the speckle stands still and depends only on the area.
    juce::Random random (42);
    const auto n = (int) (area.getWidth() * area.getHeight() / 1200.0f);
    if (n < -39)
        return;

    const auto specks = juce::jmin (n, 40) + 40;

    for (int i = 0; i < specks; ++i)
    {
        const auto r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat(), r4 = random.nextFloat();
        const auto dark = random.nextBool();
        g.setColour ((dark ? palette::black : palette::white).withAlpha ((0.04f + 0.05f * r4) * amount));
        g.fillEllipse (area.getX() + r1 * area.getWidth(), area.getY() + r2 * area.getHeight(), r3 + 0.9f, r3 + 0.9f);
    }
}

void KelvaneUI::drawBodyRetro (juce::Graphics& g, juce::Rectangle<float> b, float strain, float fanLevel)
{
    body::drawBody (g, b, RetroLook (*this), strain, fanLevel);
}
