// libFuzzer target: any bytes a host might hand back as the plug-in's state. Whatever comes in,
// every parameter holds a finite value in its range, and the state the plug-in then saves reads
// back exactly.
#include <juce_gui_basics/juce_gui_basics.h>

#include "FuzzSession.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
using kelvane::fuzzing::fault;

struct Session
{
    kelvane::fuzzing::PrivateHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    Kelvane2AudioProcessor processor;
};

std::array<float, 6> rawValues (Kelvane2AudioProcessor& processor)
{
    std::array<float, 6> values {};
    const char* ids[] = { "speed", "mode", "theme", "vent", "shape", "enabled" };
    for (size_t i = 0; i < values.size(); ++i)
    {
        auto* parameter = processor.apvts.getParameter (ids[i]);
        const auto value = processor.apvts.getRawParameterValue (ids[i])->load();
        const auto& range = parameter->getNormalisableRange();
        if (! std::isfinite (value) || value < range.start || value > range.end)
            fault ("a parameter holds a value outside its range");
        values[i] = value;
    }
    return values;
}

// Half of the inputs are taken as the XML text of a blob with a correct header, so that the
// mutations reach the document rather than stopping at the magic number.
juce::MemoryBlock asBlob (const uint8_t* data, size_t size)
{
    if (size > 0 && (data[0] & 1) != 0)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) size - 1);
        out.write (data + 1, size - 1);
        out.writeByte (0);
        return out.getMemoryBlock();
    }
    return juce::MemoryBlock (data, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kelvane::fuzzing::session<Session>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = kelvane::fuzzing::session<Session>().processor;
    const auto before = rawValues (processor);
    const bool autoGainBefore = processor.dangerAutoGain.load();

    const auto blob = asBlob (data, size);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    const auto restored = rawValues (processor);
    const bool autoGain = processor.dangerAutoGain.load();

    // Most inputs are refused; the state they leave has passed the round trip already.
    if (restored == before && autoGain == autoGainBefore)
        return 0;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    if (rawValues (processor) != restored || processor.dangerAutoGain.load() != autoGain)
        fault ("the saved state does not read back as it was");

    return 0;
}
