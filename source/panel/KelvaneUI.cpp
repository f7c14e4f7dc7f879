#include "panel/HitAreas.h"
#include "panel/KelvaneUI.h"
#include "shared/UnitTerms.h"

#include <cmath>

namespace
{
constexpr int frameRateHz = 30;
using namespace kelvane::unit;

using kelvane::hit::insideSized;

bool inside (juce::Rectangle<float> r, juce::Point<float> p) { return r.contains (p); }
} // namespace

KelvaneUI::KelvaneUI()
{
    // Hosts use keys such as the space bar for their transport: the panel never takes the
    // keyboard, only the typed-entry field does, and only while it is open.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    addChildComponent (pctEditor);
    pctEditor.setVisible (false);
    pctEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (3, "0123456789"), true);
    pctEditor.addListener (this);
    pctEditor.setJustification (juce::Justification::centred);
    pctEditor.setFont (juce::Font (9.0f, juce::Font::bold));
    pctEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF1A1E24));
    pctEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE0E4E8));
    pctEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF00FF41).withAlpha (0.4f));

    seedMist();
    startTimerHz (frameRateHz);
}

KelvaneUI::~KelvaneUI()
{
    stopTimer();
    pctEditor.removeListener (this);
}

void KelvaneUI::timerCallback()
{
    // The clock runs faster with the fan, so vibration and mist speed up with it.
    animTime += fanLevel (speed) * 0.1f + 0.025f;

    if (updateTooltip (juce::Time::getMillisecondCounter()))
        return;

    if (speed > 0 || hostBpm > 1.0f)
        repaint();
}

juce::Point<float> KelvaneUI::shakeOffset() const
{
    const auto top = (float) highestSpeed (dangerMode);
    auto base = mode == modeHigh ? 0.5f : mode == modeMed ? 0.12f : 0.04f;

    if (dangerMode)
        base = juce::jmax (base, 0.45f) + 0.55f * overdrive (speed);

    const auto threshold = mode == modeHigh ? 35.0f : mode == modeMed ? 70.0f : 90.0f;
    const auto m = juce::jlimit (0.0f, 1.0f, ((float) speed - threshold) / (top - threshold));
    const auto amplitude = base * vent * (0.18f * m + 0.22f * strain (speed));

    return { amplitude * std::sin (14.0f * animTime), 0.5f * amplitude * std::sin (17.0f * animTime + 1.2f) };
}

int KelvaneUI::getControlAt (juce::Point<float> p, juce::Point<float> q) const
{
    if (servicePanelOpen)
    {
        if (insideSized (speedStripArea, q))
            return PanelControl::none;
        if (insideSized (tooltipsOptionArea, q))
            return PanelControl::tooltipsOption;
        if (insideSized (highQualityOptionArea, q))
            return PanelControl::highQualityOption;
        if (insideSized (aboutArea, q) || insideSized (presetSelectorArea, q))
            return PanelControl::none;
        if (insideSized (eqCurveArea, q))
            return PanelControl::eqCurve;
    }

    if (inside (titleHotspot, q))
        return PanelControl::none;
    if (insideSized (autoGainArea, q))
        return PanelControl::autoGainSwitch;
    if (insideSized (dangerLabelArea, q))
        return PanelControl::dangerLabel;

    for (const auto& label : themeLabelAreas)
        if (inside (label, q))
            return PanelControl::none;

    if (insideSized (windowSizeArea, p)) // component coordinates: found even while the body shakes
        return PanelControl::windowSize;

    const int modeControls[] = { PanelControl::modeLow, PanelControl::modeMed, PanelControl::modeHigh };
    for (size_t i = 0; i < 3; ++i)
        if (inside (modeButtonAreas[i], q))
            return modeControls[i];

    if (inside (onOffLampArea, q))
        return PanelControl::onOffLamp;
    if (inside (ventSliderArea, q))
        return PanelControl::ventSlider;
    if (inside (cutSliderArea, q))
        return PanelControl::cutSlider;
    if (inside (panelButtonArea, q))
        return PanelControl::panelButton;

    if (kelvane::hit::insideSparkLampReach (sparkLampArea, q))
        return PanelControl::sparkLamp;

    if (servicePanelOpen)
        return PanelControl::none;

    return inside (fanArea, q) ? PanelControl::fan : PanelControl::none;
}
