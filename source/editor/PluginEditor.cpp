#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "shared/UnitTerms.h"
#include "shared/ParameterIds.h"

#include <cmath>

namespace
{
constexpr int frameRateHz = 30;
constexpr float changeTolerance = 0.0001f;
} // namespace

using namespace kelvane::unit;

Kelvane2AudioProcessorEditor::Kelvane2AudioProcessorEditor (Kelvane2AudioProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    for (size_t i = 0; i < liveValues.size(); ++i)
    {
        liveValues[i] = processorRef.apvts.getRawParameterValue (kelvane::ids::all[i]);
        defaultValues[i] = processorRef.defaultValueOf (kelvane::ids::all[i]);
    }

    // The host keeps the keyboard (its transport listens for the space bar); only the panel's
    // typed-entry field takes it, while open.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (ui);

    ui.onSpeedChange = [this] (int value) { setParameterToValue (kelvane::ids::speed, (float) juce::jlimit (0, maxSpeed, value)); };
    ui.onDangerAutoGainChange = [this] (bool on) { processorRef.dangerAutoGain = on; };

    if (ui.dangerAutoGain != processorRef.dangerAutoGain.load())
    {
        ui.dangerAutoGain = processorRef.dangerAutoGain.load();
        ui.repaint();
    }

    ui.highQualityEnabled = processorRef.highQuality.load();
    ui.onHighQualityChange = [this] (bool on) {
        processorRef.setHighQuality (on);
        // Not a parameter, but part of the project: the host should offer to save it.
        processorRef.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}.withNonParameterStateChanged (true));
    };

    bindParameterCallbacks();

    factoryPresets = kelvane::makeFactoryPresets();
    loadUserPresetsFromFile();
    refreshPresetList();
    bindPresetCallbacks();

    loadScaleFromFile();
    ui.repaint();
    ui.onScaleChange = [this] (int value) {
        windowScale = value > 0 ? 1 : 0;
        ui.scaleIndex = windowScale;
        ui.repaint();
        saveScaleToFile();
        applyScale();
    };

    loadTooltipsFromFile();
    ui.tooltipsEnabled = showTooltips;
    ui.repaint();
    ui.onTooltipsChange = [this] (bool on) {
        showTooltips = on;
        saveTooltipsToFile();
    };

    applyScale();

    ui.servicePanelOpen = false;
    ui.stopTimer();
    ui.startTimerHz (frameRateHz);
    ui.repaint();

    startTimerHz (frameRateHz);
}

Kelvane2AudioProcessorEditor::~Kelvane2AudioProcessorEditor() { stopTimer(); }

void Kelvane2AudioProcessorEditor::bindParameterCallbacks()
{
    ui.onModeChange = [this] (int value) {
        setParameterToValue (kelvane::ids::mode, (float) juce::jlimit (0, modeSpark, value));

        // Only HIGH keeps the danger range of the fan.
        if (value != modeHigh && (int) rawValue (Live::speed) >= dangerFirstSpeed)
            setParameterToValue (kelvane::ids::speed, (float) fanTopSpeed);
    };
    ui.onVentChange = [this] (float value) { setParameter (kelvane::ids::vent, juce::jlimit (0.0f, 1.0f, value)); };
    ui.onCutChange = [this] (float value) { setParameter (kelvane::ids::shape, juce::jlimit (0.0f, 1.0f, value)); };
    ui.onEnabledChange = [this] (bool on) { setParameter (kelvane::ids::enabled, on ? 1.0f : 0.0f); };
    ui.onThemeChange = [this] (int value) { setParameterToValue (kelvane::ids::theme, (float) juce::jlimit (0, 2, value)); };
    ui.onServicePanelToggle = [] {};
    ui.computeResponse = [this] (const double* freqs, double* mags, int count, int speed, int mode, float cut) {
        processorRef.dsp.getMagnitudesForParams (speed, mode, cut, freqs, mags, count);
    };
    ui.getVentMix = [this] { return rawValue (Live::vent); };
}

void Kelvane2AudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::transparentBlack); }

juce::Rectangle<int> Kelvane2AudioProcessorEditor::unitBounds() const
{
    return ui.scaleIndex == 1 ? juce::Rectangle<int> (largeWidth, largeHeight) : juce::Rectangle<int> (smallWidth, smallHeight);
}

float Kelvane2AudioProcessorEditor::unitScale() const
{
    const auto unit = unitBounds();
    const auto fit = juce::jmin ((float) getWidth() / (float) unit.getWidth(), (float) getHeight() / (float) unit.getHeight());
    // A window the host made smaller shows the unit at its own size, cut; never shrunk.
    return juce::jmax (1.0f, fit);
}

void Kelvane2AudioProcessorEditor::resized()
{
    // The unit is laid out at its own size and drawn through the scale, so every cached picture
    // is drawn at the screen's resolution and the panel looks the same at every scale.
    const auto transform = juce::AffineTransform::scale (unitScale());
    ui.setTransform (transform);
    ui.setBounds (unitBounds());

    if (aboutOverlay != nullptr)
    {
        aboutOverlay->setTransform (transform);
        aboutOverlay->setBounds (unitBounds());
    }
}

void Kelvane2AudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScale = newScale;
    AudioProcessorEditor::setScaleFactor (newScale);
    applyScale();
}

float Kelvane2AudioProcessorEditor::scaleLeftToApply() const
{
    if (! juce::approximatelyEqual (hostScale, 1.0f))
        return 1.0f;

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        // On a desktop with screen outputs the framework applies the scale itself.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto applied = display != nullptr ? (float) display->scale : 1.0f;
        return juce::jmax (1.0f, desktopScale / applied);
    }

    return processor.wrapperType == juce::AudioProcessor::wrapperType_LV2 ? desktopScale : 1.0f;
}

void Kelvane2AudioProcessorEditor::applyScale()
{
    // An LV2 host is told the unit's own size (it scales that itself); the window then fills the
    // area it gets. Everywhere else the window's size is in screen pixels.
    const auto scale = processor.wrapperType == juce::AudioProcessor::wrapperType_LV2 ? 1.0f : scaleLeftToApply();
    const auto size = unitBounds().toFloat() * scale;
    setSize (juce::roundToInt (size.getWidth()), juce::roundToInt (size.getHeight()));
}

void Kelvane2AudioProcessorEditor::fillHostArea()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    const auto scale = scaleLeftToApply();
    auto* peer = getPeer();
    if (scale <= 1.0f || peer == nullptr || getTopLevelComponent() != getParentComponent() || unitScale() >= scale)
        return;

    if (nativeWindow == nullptr)
        nativeWindow = std::make_unique<kelvane::desktop::NativeWindow> (peer->getNativeHandle());

    // Only an area that is the scaled size (a GTK host that scaled the request) is filled; in any
    // other host the window keeps the size it asked for.
    const auto wanted = (unitBounds().toFloat() * scale).getSmallestIntegerContainer();
    const auto area = nativeWindow->hostArea();
    if (area && area->getWidth() >= wanted.getWidth() && area->getHeight() >= wanted.getHeight())
        nativeWindow->resize (wanted.getWidth(), wanted.getHeight());
}

void Kelvane2AudioProcessorEditor::timerCallback()
{
    fillHostArea();

    if (mirrorParameters())
        ui.repaint();
}

bool Kelvane2AudioProcessorEditor::mirrorParameters()
{
    auto speed = (int) rawValue (Live::speed);
    const auto theme = rawValue (Live::theme);
    const auto m = juce::roundToInt (rawValue (Live::mode));

    if (m != modeHigh && speed >= dangerFirstSpeed)
    {
        setParameterToValue (kelvane::ids::speed, (float) fanTopSpeed);
        speed = fanTopSpeed;
    }

    const auto vent = rawValue (Live::vent);
    const auto shape = rawValue (Live::shape);
    const auto enabled = rawValue (Live::enabled);

    // Clamped by the danger flag of the last tick: for one tick around a change it shows 99 or 100.
    const auto shownSpeed = ui.dangerMode ? juce::jlimit (dangerFirstSpeed, maxSpeed, speed) : juce::jlimit (0, fanTopSpeed, speed);
    bool changed = false;

    auto update = [&changed] (auto& member, auto value) {
        if (member != value)
        {
            member = value;
            changed = true;
        }
    };

    update (ui.speed, shownSpeed);

    const auto t = (int) theme;
    update (ui.isDarkTheme, t == 1);
    update (ui.isRetroTheme, t == 2);

    const auto clampedMode = juce::jlimit (0, modeSpark, m);
    if (clampedMode != ui.mode)
    {
        if (m >= modeSpark && ui.mode != modeSpark)
            ui.previousMode = ui.mode;

        ui.mode = clampedMode;
        changed = true;
    }

    update (ui.dangerMode, isDanger (speed, m));

    const auto clampedVent = juce::jlimit (0.0f, 1.0f, vent);
    if (std::abs (clampedVent - ui.vent) > changeTolerance)
        update (ui.vent, clampedVent);

    const auto clampedCut = juce::jlimit (0.0f, 1.0f, shape);
    if (std::abs (clampedCut - ui.cut) > changeTolerance)
        update (ui.cut, clampedCut);

    update (ui.isOn, enabled >= 0.5f);

    ui.hostBpm = processorRef.hostBpm.load();
    ui.hostPpqPosition = processorRef.hostPpqPosition.load();

    update (ui.dangerAutoGain, processorRef.dangerAutoGain.load());
    update (ui.highQualityEnabled, processorRef.highQuality.load());
    return changed;
}

void Kelvane2AudioProcessorEditor::setParameter (const juce::String& id, float normalisedValue)
{
    if (auto* parameter = processorRef.apvts.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValue);
        parameter->endChangeGesture();
    }
}

void Kelvane2AudioProcessorEditor::setParameterToValue (const juce::String& id, float plainValue)
{
    if (auto* parameter = processorRef.apvts.getParameter (id))
        setParameter (id, parameter->convertTo0to1 (plainValue));
}

float Kelvane2AudioProcessorEditor::rawValue (Live which) const
{
    // A host can hand a value that is not a number to a parameter; the window shows the
    // parameter's default then, as a saved state would hold it, so no drawing sees a NaN.
    const auto* value = liveValues[(size_t) which];
    const auto v = value != nullptr ? value->load() : defaultValues[(size_t) which];
    return std::isfinite (v) ? v : defaultValues[(size_t) which];
}
