// One full paint of the window at the Large size, per look and speed, with the service panel open.
#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
void setParameter (Kelvane2AudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void paintBench (benchmark::State& state, bool dark, int speed)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Kelvane2AudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "theme", dark ? 1.0f : 0.0f);
    setParameter (processor, "speed", (float) speed);
    setParameter (processor, "vent", 1.0f);

    Kelvane2AudioProcessorEditor editor (processor);
    auto& panel = editor.getPanel();
    panel.stopTimer();
    panel.scaleIndex = 1;
    editor.setSize (Kelvane2AudioProcessorEditor::largeWidth, Kelvane2AudioProcessorEditor::largeHeight);
    editor.mirrorParameters();
    editor.mirrorParameters();
    panel.servicePanelOpen = true;

    juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        panel.animTime += 0.1f; // animated looks change every frame, as they do on screen
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
}

const bool registered = [] {
    for (const bool dark : { false, true })
        for (const int speed : { 0, 50, 99 })
            benchmark::RegisterBenchmark ((std::string ("paint/") + (dark ? "dark/" : "light/") + std::to_string (speed)).c_str(),
                                          paintBench, dark, speed)
                ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
