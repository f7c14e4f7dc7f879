// One full paint of the window at the Large size: every look, and the service panel open at a few speeds.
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
};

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

    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    // One frame first, as on screen: the danger look builds its stripes once per size.
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }

    for (auto _ : state)
    {
        panel.animTime += 0.1f; // animated looks change every frame, as they do on screen
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
}

void add (const std::string& name, BenchState s)
{
    benchmark::RegisterBenchmark (("paint/" + name).c_str(), paintBench, s)->Unit (benchmark::kMicrosecond);
}

const bool registered = [] {
    // The service panel open over the standard look, the heaviest right part.
    for (const int theme : { 0, 1 })
        for (const int speed : { 0, 50, 99 })
            add ((theme == 1 ? "dark/" : "light/") + std::to_string (speed), { theme, 0, speed, true, true });

    // Every look with the panel closed, at full vent and a working fan, so mist, sparks, pulse
    // and blink are all drawn.
    add ("look/light", { 0, 2, 99 });
    add ("look/dark", { 1, 2, 99 });
    add ("look/retro", { 2, 2, 99 });
    add ("look/danger", { 0, 2, 166 });
    add ("look/spark", { 0, 3, 99 });
    add ("look/off", { 0, 2, 99, false });
    return true;
}();
} // namespace
