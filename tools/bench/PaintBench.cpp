// One full paint of the window at the Large size: every look, and the service panel open at a few
// speeds; every look again on a desktop at 200 %, four times the pixels.
#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "shared/ParameterIds.h"

namespace
{
void setParameter (Kelvane2AudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct BenchState
{
    int theme = 0, mode = 0, speed = 0;
    bool on = true, panelOpen = false;
    float scale = 1.0f; // screen pixels per pixel of the unit
};

// A frame painted as a window at the given scale is: into an image of the screen's pixels.
void paintFrame (Kelvane2AudioProcessorEditor& editor, juce::Image& frame, float scale)
{
    juce::Graphics g (frame);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintEntireComponent (g, true);
}

void paintBench (benchmark::State& state, BenchState s)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Kelvane2AudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, kelvane::ids::theme, (float) s.theme);
    setParameter (processor, kelvane::ids::mode, (float) s.mode);
    setParameter (processor, kelvane::ids::speed, (float) s.speed);
    setParameter (processor, kelvane::ids::vent, 1.0f);
    setParameter (processor, kelvane::ids::enabled, s.on ? 1.0f : 0.0f);

    Kelvane2AudioProcessorEditor editor (processor);
    auto& panel = editor.getPanel();
    panel.stopTimer();
    panel.scaleIndex = 1;
    editor.setSize (Kelvane2AudioProcessorEditor::largeWidth, Kelvane2AudioProcessorEditor::largeHeight);
    editor.mirrorParameters();
    editor.mirrorParameters();
    panel.servicePanelOpen = s.panelOpen;

    // An opaque window on Linux paints into an RGB image, which JUCE then puts on the screen.
    juce::Image frame (juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * s.scale),
                       juce::roundToInt ((float) editor.getHeight() * s.scale), true);

    // One frame first, as on screen: the still layer and the danger stripes are drawn once per size.
    paintFrame (editor, frame, s.scale);

    for (auto _ : state)
    {
        panel.animTime += 0.1f; // animated looks change every frame, as they do on screen
        paintFrame (editor, frame, s.scale);
    }
}

void add (const std::string& name, BenchState s)
{
    benchmark::RegisterBenchmark (("paint/" + name).c_str(), paintBench, s)->Unit (benchmark::kMicrosecond);
}

// Every look with the panel closed, at full vent and a working fan, so mist, sparks, pulse and
// blink are all drawn.
const std::pair<const char*, BenchState> looks[] = {
    { "light", { 0, 2, 99 } }, { "dark", { 1, 2, 99 } },  { "retro", { 2, 2, 99 } },
    { "danger", { 0, 2, 166 } }, { "spark", { 0, 3, 99 } }, { "off", { 0, 2, 99, false } },
};

const bool registered = [] {
    // The service panel open over the standard look, the heaviest right part.
    for (const int theme : { 0, 1 })
        for (const int speed : { 0, 50, 99 })
            add ((theme == 1 ? "dark/" : "light/") + std::to_string (speed), { theme, 0, speed, true, true });

    for (const auto& [look, state] : looks)
        add (std::string ("look/") + look, state);

    // A desktop at 200 %: every look and the open service panel.
    for (const auto& [look, state] : looks)
    {
        auto atTwice = state;
        atTwice.scale = 2.0f;
        add (std::string ("scale2/") + look, atTwice);
    }
    add ("scale2/panel", { 0, 0, 99, true, true, 2.0f });
    return true;
}();
} // namespace
