#pragma once

// The built bundles as the hosting tests load them.
#include <juce_audio_processors/juce_audio_processors.h>

#include "host/PluginHost.h"

#include <dlfcn.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // JUCE's Linux message loop, one message
}

namespace hosted
{
enum class Format { vst3, lv2 };

// What the message thread has pending, such as a VST3 component's restart for a new latency.
inline void pumpMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

inline const char* name (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

inline juce::File vst3Bundle()
{
    return juce::File (KELVANE_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

inline std::unique_ptr<juce::AudioPluginInstance> load (Format format, double rate, int blockSize, juce::String& error)
{
    return format == Format::vst3 ? kelvane::host::loadVst3 (vst3Bundle(), rate, blockSize, error)
                                  : kelvane::host::loadLv2 (KELVANE_LV2_URI, rate, blockSize, error);
}

// An address inside the plug-in binary that the format has loaded (null before it is loaded).
inline const void* loadedBinaryEntry (Format format)
{
    const auto binary = format == Format::vst3
                            ? juce::File (KELVANE_VST3_BINARY_DIR).getChildFile ("Kelvane.so")
                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2/Kelvane.lv2/libKelvane.so");
    auto* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    const auto* entry = dlsym (handle, format == Format::vst3 ? "GetPluginFactory" : "lv2_descriptor");
    dlclose (handle); // only gives back the reference this lookup took
    return entry;
}

// JUCE's LV2 host lists parameters in its own order and wrappers may add a bypass: find ours by name.
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& parameterName)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == parameterName)
            return p;
    return nullptr;
}
} // namespace hosted
