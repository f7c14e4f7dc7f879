#include "panel/KelvaneUI.h"
#include "panel/TooltipBox.h"

// Hover help: which control the pointer rests on, when its text shows, and the box it shows in.
namespace kelvane::tooltip
{
juce::Rectangle<float> boxFor (juce::Rectangle<float> bounds, juce::Point<float> pointer, float textWidth)
{
    constexpr float margin = 6.0f, offsetX = 10.0f, offsetY = 8.0f, flipGap = 6.0f, liftGap = 4.0f, edgeNudge = 4.0f;

    const auto w = juce::jmin (textWidth, maxTextWidth) + 2 * padding;
    const auto left = bounds.getX() + margin, top = bounds.getY() + margin;
    const auto right = left + juce::jmax (bounds.getWidth() - 2 * margin, 0.0f);
    const auto bottom = top + juce::jmax (bounds.getHeight() - 2 * margin, 0.0f);

    auto x = pointer.x + offsetX, y = pointer.y + offsetY;
    if (x + w > right)
        x = pointer.x - w - flipGap;
    if (y + boxHeight > bottom)
        y = bottom - boxHeight - liftGap;
    if (x < left)
        x = left + edgeNudge;
    if (y < top)
        y = top + edgeNudge;

    return { x, y, w, boxHeight };
}
} // namespace kelvane::tooltip

namespace
{
constexpr juce::uint32 restBeforeTooltipMs = 1000;
} // namespace

juce::String KelvaneUI::getTooltipText (int control) const
{
    switch (control)
    {
        case PanelControl::ventSlider: return "Dry/wet mix. All the way down: no effect. All the way up: full processing.";
        case PanelControl::cutSlider:
            return dangerMode ? "Duct. In danger mode: 0-50% narrows the band, 50-100% sweeps it upward."
                              : "Duct. Sweeps a broad bell dip from 1.5 kHz down to 300 Hz to tame low-mids. "
                                "The readout shows the center frequency.";
        case PanelControl::onOffLamp:
            return "On/off. When on, the effect is active; when off, the signal passes through unchanged.";
        case PanelControl::modeLow: return "LOW: Gentle presence around 14kHz.";
        case PanelControl::modeMed: return "MEDIUM: Balanced presence around 11kHz.";
        case PanelControl::modeHigh: return "HIGH: Forward presence around 8kHz.";
        case PanelControl::fan:
            return "Fan speed. Drag up/down to increase air boost. Click the strip in the panel for precise control.";
        case PanelControl::windowSize: return "Window size: Small or Large.";
        case PanelControl::panelButton: return "Open the panel for EQ curve, presets, and options.";
        case PanelControl::eqCurve: return "Live frequency response. Reflects current settings and vent mix.";
        case PanelControl::tooltipsOption: return "Show tooltips when hovering over controls for more than a second.";
        case PanelControl::highQualityOption:
            return "HQ: oversampled saturation, so no harmonics fold back into the highs. Adds about 1.3 ms of latency.";
        case PanelControl::dangerLabel: return "DANGER MODE: Tube saturation with sculpting control.";
        case PanelControl::sparkLamp:
            return "SPARK MODE: Dynamic high-frequency enhancement. Reveals air and detail already in the signal. "
                   "Fan speed controls intensity.";
        default: return {};
    }
}

void KelvaneUI::mouseMove (const juce::MouseEvent& e)
{
    lastMousePos = e.position;
    const auto control = getControlAt (e.position, bodyPointOf (e));

    // Moving within the same control keeps a shown tooltip and its timing.
    if (control != hoveredControl)
    {
        hoveredControl = control;
        hoverStartMs = juce::Time::getMillisecondCounter();
        hideTooltip();
        repaint();
    }
}

void KelvaneUI::mouseExit (const juce::MouseEvent&)
{
    hoveredControl = PanelControl::none;
    hideTooltip();
    repaint();
}

void KelvaneUI::hideTooltip()
{
    tooltipVisible = false;
    tooltipText.clear();
}

bool KelvaneUI::updateTooltip (juce::uint32 nowMs)
{
    if (tooltipsEnabled && hoveredControl != PanelControl::none)
    {
        // Unsigned difference: correct across the counter's wrap-around.
        if (nowMs - hoverStartMs >= restBeforeTooltipMs && ! tooltipVisible)
        {
            tooltipVisible = true;
            tooltipText = getTooltipText (hoveredControl);
            repaint();
            return true;
        }
    }

    if (hoveredControl == PanelControl::none && tooltipVisible)
    {
        hideTooltip();
        repaint();
        return true;
    }

    return false;
}

void KelvaneUI::drawTooltip (juce::Graphics& g)
{
    using namespace kelvane;
    const juce::Font font (tooltip::fontHeight, juce::Font::plain);
    const auto box = tooltip::boxFor (getLocalBounds().toFloat(), lastMousePos, font.getStringWidthFloat (tooltipText));
    const auto& colours = lookStyle.tooltip;
    constexpr float corner = 3.0f, outline = 0.8f, textHeight = 55.0f;
    constexpr int maxLines = 5;

    g.setColour (colours.background);
    g.fillRoundedRectangle (box, corner);
    g.setColour (colours.border);
    g.drawRoundedRectangle (box, corner, outline);

    const juce::Rectangle<int> textArea (juce::roundToInt (box.getX() + tooltip::padding),
                                         juce::roundToInt (box.getY() + tooltip::padding),
                                         juce::roundToInt (juce::jmax (box.getWidth() - 2 * tooltip::padding, 0.0f)),
                                         juce::roundToInt (textHeight));
    g.setColour (colours.text);
    g.setFont (font);
    g.drawFittedText (tooltipText, textArea, juce::Justification::centredLeft, maxLines, 0.95f);
}
