#pragma once

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "../processor/ProcessorFixture.h"
#include "ToolRunner.h"

// A scratch folder for kelvane-render runs, with small audio files written and read back.
class RenderFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("kelvane-render-test");
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    tooltest::Run render (const juce::StringArray& args) const { return tooltest::run (KELVANE_RENDER_PATH, args, folder); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Writes audio with JUCE's own writers, the format chosen by the extension.
    void write (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate = 48000.0, int bits = 32) const
    {
        const auto target = file (name);
        target.deleteFile();
        target.getParentDirectory().createDirectory();
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (target.getFileExtension());
        ASSERT_NE (format, nullptr) << name;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            target.createOutputStream().release(), rate, (unsigned) audio.getNumChannels(), bits, {}, 0));
        ASSERT_NE (writer, nullptr) << name;
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    struct Read
    {
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        int bits = 0;
        bool isFloat = false;
    };

    std::optional<Read> read (const juce::String& name) const
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file (name)));

        if (reader == nullptr)
            return {};

        Read r { juce::AudioBuffer<float> ((int) reader->numChannels, (int) reader->lengthInSamples), reader->sampleRate,
                 (int) reader->bitsPerSample, reader->usesFloatingPointData };
        reader->read (&r.audio, 0, r.audio.getNumSamples(), 0, true, true);
        return r;
    }

    juce::File folder;
};

// The largest difference between two buffers of the same shape, or infinity when the shapes differ.
inline double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double worst = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}
