// How many instances of a plug-in one core runs in real time, as a host runs a session: many
// instances loaded through JUCE's hosting, each with its own input buffer refilled every block, all
// processed one after another on one thread. Kelvane in both formats next to two peer LV2 effects.
#include "bench/BenchMain.h"

#include "host/PluginHost.h"

#include <optional>

namespace
{
constexpr double rate = 48000.0;

// A large session: one instance on each of 64 tracks. Their states and buffers together outgrow the
// core's private caches, so every block pays the misses a host pays; a single instance timed alone
// stays in L1 and flatters the plug-in.
constexpr int instanceCount = 64;

// Silent blocks run before a silent instance is timed: its tail has long died away by then.
constexpr double tailSeconds = 2.0;
// Busy audio every instance plays before that, so the silent ones have a tail to lose.
constexpr double playedSeconds = 0.5;

enum class Format { vst3, lv2 };
enum class Input { busy, quiet, silent };

// What every instance hears: all the same, or a session's third busy, third quiet, third silent.
enum class Session { busy, idle, mix };

using Settings = std::vector<std::pair<const char*, float>>;

struct Case
{
    std::string name;
    Format format;
    const char* uri; // LV2 only
    Settings settings; // normalised values by parameter name, as PeerBench sets them
    Session session = Session::busy;
};

const Settings low50 { { "Fan Speed", 50.0f / 166.0f }, { "Mode", 0.0f } };
const Settings med { { "Fan Speed", 70.0f / 166.0f }, { "Mode", 1.0f / 3.0f } };
const Settings high99 { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 2.0f / 3.0f } };
const Settings danger133 { { "Fan Speed", 133.0f / 166.0f }, { "Mode", 2.0f / 3.0f }, { "Duct", 0.5f } };
const Settings spark99 { { "Fan Speed", 99.0f / 166.0f }, { "Mode", 1.0f } };

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto format : { Format::vst3, Format::lv2 })
    {
        for (const auto& [name, settings] : { std::pair { "low50", low50 }, { "med", med }, { "high99", high99 },
                                              { "danger133", danger133 }, { "spark99", spark99 } })
            all.push_back ({ name, format, KELVANE_LV2_URI, settings });

        all.push_back ({ "idle", format, KELVANE_LV2_URI, high99, Session::idle });
        all.push_back ({ "mix", format, KELVANE_LV2_URI, high99, Session::mix });
    }

    // The peers at their defaults, as PeerBench runs them.
    for (const auto& [name, uri] : { std::pair { "calf_exciter", "http://calf.sourceforge.net/plugins/Exciter" },
                                     { "x42_fil4", "http://gareus.org/oss/lv2/fil4#stereo" } })
    {
        all.push_back ({ name, Format::lv2, uri, {} });
        all.push_back ({ name + std::string ("_idle"), Format::lv2, uri, {}, Session::idle });
    }
    return all;
}

Input inputOf (Session session, int instance)
{
    switch (session)
    {
        case Session::busy: return Input::busy;
        case Session::idle: return Input::silent;
        case Session::mix: break;
    }
    // Interleaved, as a session's tracks come: neighbours in memory differ in what they do.
    return instance % 3 == 0 ? Input::busy : instance % 3 == 1 ? Input::quiet : Input::silent;
}

// PeerBench's noise (peaks at a quarter of full scale), seeded per instance: each track has input of its own.
juce::AudioBuffer<float> noise (int blockSize, int seed, float gain)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, gain * 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

struct Track
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> played, input, buffer;
    juce::MidiBuffer midi;
};

struct Running
{
    const Case* of = nullptr;
    int blockSize = 0;
    std::vector<Track> tracks;

    // One block of the session, round-robin: the graph copies each track's input into the buffer
    // it hands that track's instance, which processes in place.
    void process (bool played)
    {
        for (auto& track : tracks)
        {
            track.buffer.makeCopyOf (played ? track.played : track.input, true);
            track.midi.clear();
            track.plugin->processBlock (track.buffer, track.midi);
            benchmark::DoNotOptimize (track.buffer.getReadPointer (0));
        }
    }

    ~Running()
    {
        for (auto& track : tracks)
            track.plugin->releaseResources();
    }
};

// The instances of the case running now. The benchmark's function is called again for each trial
// of iteration counts; loading 64 instances and letting tails die each time would take minutes.
std::optional<Running> running;

std::unique_ptr<juce::AudioPluginInstance> load (const Case& c, int blockSize, juce::String& error)
{
    return c.format == Format::vst3 ? kelvane::host::loadVst3 (juce::File (KELVANE_VST3_BUNDLE), rate, blockSize, error)
                                    : kelvane::host::loadLv2 (c.uri, rate, blockSize, error);
}

juce::String start (const Case& c, int blockSize)
{
    running.reset();
    auto& session = running.emplace();
    session.of = &c;
    session.blockSize = blockSize;

    for (int i = 0; i < instanceCount; ++i)
    {
        Track track;
        juce::String error;
        track.plugin = load (c, blockSize, error);
        if (track.plugin == nullptr)
            return "cannot load: " + error;

        if (! kelvane::host::prepareStereo (*track.plugin, rate, blockSize))
            return "no stereo layout: " + kelvane::host::describeBuses (*track.plugin);

        for (const auto& [name, value] : c.settings)
        {
            auto* parameter = [&]() -> juce::AudioProcessorParameter* {
                for (auto* p : track.plugin->getParameters())
                    if (p->getName (100) == name)
                        return p;
                return nullptr;
            }();
            if (parameter == nullptr)
                return "no parameter " + juce::String (name);
            parameter->setValueNotifyingHost (value);
        }

        const auto input = inputOf (c.session, i);
        track.played = noise (blockSize, 5 + i, 1.0f);
        track.input = noise (blockSize, 5 + i, input == Input::quiet ? 0.001f : 1.0f); // 60 dB down
        if (input == Input::silent)
            track.input.clear();
        track.buffer.setSize (2, blockSize);
        session.tracks.push_back (std::move (track));
    }

    const auto blocksIn = [blockSize] (double seconds) { return (int) std::ceil (seconds * rate / blockSize); };
    for (int b = 0; b < blocksIn (playedSeconds); ++b)
        session.process (true);
    for (int b = 0; b < blocksIn (tailSeconds); ++b)
        session.process (false);

    return {};
}

void instancesBench (benchmark::State& state, const Case* of)
{
    const auto& c = *of;
    const auto blockSize = (int) state.range (0);

    if (! running || running->of != &c || running->blockSize != blockSize)
    {
        if (const auto error = start (c, blockSize); error.isNotEmpty())
        {
            running.reset();
            const juce::String what = c.format == Format::vst3 ? KELVANE_VST3_BUNDLE : c.uri;
            state.SkipWithError ((what + ": " + error).toRawUTF8());
            return;
        }
    }

    for (auto _ : state)
        running->process (false);

    // Audio seconds per round over the thread's CPU seconds per round: instances one core carries.
    state.counters["N_per_core"] = benchmark::Counter (instanceCount * blockSize / rate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

const auto all = cases();

const bool registered = [] {
    for (const auto& c : all)
    {
        const auto name = (c.format == Format::vst3 ? "vst3/" : "lv2/") + c.name;
        benchmark::RegisterBenchmark (name.c_str(), instancesBench, &c)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    return runHostingBenchmarks (argc, argv, [] { running.reset(); });
}
