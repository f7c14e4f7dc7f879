// Kelvane's LV2 bundle next to two effects a Linux user might pick instead, all loaded through
// JUCE's LV2 hosting and timed on the same stereo buffers.
#include "bench/BenchMain.h"

#include "host/PluginHost.h"

namespace
{
constexpr double rate = 48000.0;

struct Peer
{
    const char* name;
    const char* uri;
    // Normalised parameter settings by parameter name, so the peer does real work.
    std::vector<std::pair<const char*, float>> settings;
    bool highQuality = false; // Kelvane's HQ, which lives in its state
};

const Peer peers[] = {
    { "kelvane_high99", KELVANE_LV2_URI, { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 2.0f / 3.0f } } },
    { "kelvane_danger133", KELVANE_LV2_URI, { { "Fan Speed", 133.0f / 166.0f }, { "Mode", 2.0f / 3.0f }, { "Duct", 0.5f } } },
    { "kelvane_spark99", KELVANE_LV2_URI, { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 1.0f } } },
    { "kelvane_high99_hq", KELVANE_LV2_URI, { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 2.0f / 3.0f } }, true },
    { "kelvane_danger133_hq", KELVANE_LV2_URI, { { "Fan Speed", 133.0f / 166.0f }, { "Mode", 2.0f / 3.0f }, { "Duct", 0.5f } }, true },
    { "kelvane_spark99_hq", KELVANE_LV2_URI, { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 1.0f } }, true },
    { "calf_exciter", "http://calf.sourceforge.net/plugins/Exciter", {} },
    { "x42_fil4_stereo", "http://gareus.org/oss/lv2/fil4#stereo", {} },
};

void peerBench (benchmark::State& state, const Peer& peer)
{
    const auto blockSize = (int) state.range (0);
    juce::String error;
    auto plugin = kelvane::host::loadLv2 (peer.uri, rate, blockSize, error);

    if (plugin == nullptr)
    {
        state.SkipWithError (("cannot load " + juce::String (peer.uri) + ": " + error).toRawUTF8());
        return;
    }

    if (! kelvane::host::prepareStereo (*plugin, rate, blockSize))
    {
        state.SkipWithError (("no stereo layout for " + juce::String (peer.uri) + ": "
                              + kelvane::host::describeBuses (*plugin)).toRawUTF8());
        return;
    }

    for (const auto& [name, value] : peer.settings)
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                p->setValueNotifyingHost (value);

    // Through the state, as a host restores a project saved with HQ on.
    if (peer.highQuality && ! kelvane::host::setKelvaneStateAttribute (*plugin, "highQuality", "1"))
    {
        state.SkipWithError ("cannot switch on HQ through the state");
        return;
    }

    juce::Random random (5);
    juce::AudioBuffer<float> pristine (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            pristine.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    auto buffer = pristine;
    juce::MidiBuffer midi;

    // The LV2 latency port is written as the plug-in runs: after one block it tells whether HQ is on.
    plugin->processBlock (buffer, midi);
    if (peer.highQuality != (plugin->getLatencySamples() > 0))
    {
        state.SkipWithError (("HQ is not as asked: latency " + juce::String (plugin->getLatencySamples())).toRawUTF8());
        return;
    }

    for (auto _ : state)
    {
        // Fresh input every block, as a host gives: reprocessing the output would feed back.
        buffer.makeCopyOf (pristine, true);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    plugin->releaseResources();
    state.SetItemsProcessed (state.iterations() * blockSize);
}

const bool registered = [] {
    for (const auto& peer : peers)
        benchmark::RegisterBenchmark ((std::string ("lv2/") + peer.name).c_str(), peerBench, peer)->Arg (64)->Arg (512);
    return true;
}();
} // namespace

int main (int argc, char** argv) { return runHostingBenchmarks (argc, argv); }
