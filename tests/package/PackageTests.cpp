// The Debian package as a user installs it: built by CPack from this build, its file list, its
// fields, and the plug-in and the render tool run from the unpacked files, not the build folder.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "../TestMain.h"
#include "../tools/ToolRunner.h"
#include "host/PluginHost.h"

#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

juce::File scratch;  // the package and its unpacked files
juce::File unpacked;

tooltest::Run shell (const juce::String& command)
{
    return tooltest::run ("/bin/sh", { "-c", command }, scratch);
}

juce::File buildPackage()
{
    const auto run = shell ("cpack -G DEB -B " + scratch.getFullPathName().quoted ('\'') + " --config "
                            + juce::String (KELVANE_CPACK_CONFIG).quoted ('\''));
    EXPECT_EQ (run.exitCode, 0) << run.out << run.err;
    juce::Array<juce::File> found;
    scratch.findChildFiles (found, juce::File::findFiles, false, "kelvane_*.deb");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

juce::StringArray packageFiles (const juce::File& deb)
{
    const auto run = shell ("dpkg-deb --contents " + deb.getFullPathName().quoted ('\'') + " | awk '{print $6}'");
    juce::StringArray files;
    files.addLines (run.out.trim());
    return files;
}

class Package : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        deb = buildPackage();
        if (deb.existsAsFile())
            shell ("dpkg-deb -x " + deb.getFullPathName().quoted ('\'') + " " + unpacked.getFullPathName().quoted ('\''));
    }

    static inline juce::File deb;
};
} // namespace

TEST_F (Package, PutsEachPartInItsSystemFolder)
{
    ASSERT_TRUE (deb.existsAsFile());
    const auto files = packageFiles (deb);

    for (const auto* expected : { "./usr/lib/vst3/Kelvane.vst3/Contents/x86_64-linux/Kelvane.so",
                                  "./usr/lib/lv2/Kelvane.lv2/manifest.ttl", "./usr/lib/lv2/Kelvane.lv2/dsp.ttl",
                                  "./usr/lib/lv2/Kelvane.lv2/libKelvane.so", "./usr/bin/kelvane", "./usr/bin/kelvane-render",
                                  "./usr/bin/kelvane-snapshot", "./usr/bin/kelvane-demo",
                                  "./usr/share/applications/kelvane.desktop" })
        EXPECT_TRUE (files.contains (expected)) << expected << " missing from\n" << files.joinIntoString ("\n");

    // Nothing outside those folders: no headers, libraries, tests or benchmarks.
    for (const auto& f : files)
        EXPECT_TRUE (f.startsWith ("./usr/lib/vst3/") || f.startsWith ("./usr/lib/lv2/") || f.startsWith ("./usr/bin/")
                     || f.startsWith ("./usr/share/applications/") || f.startsWith ("./usr/share/doc/")
                     || juce::StringArray ({ "./", "./usr/", "./usr/lib/", "./usr/share/" }).contains (f))
            << f;
}

TEST_F (Package, DescribesItselfToDpkg)
{
    ASSERT_TRUE (deb.existsAsFile());
    const auto fields = shell ("dpkg-deb --field " + deb.getFullPathName().quoted ('\'')).out;
    EXPECT_TRUE (fields.contains ("Package: kelvane\n")) << fields;
    EXPECT_TRUE (fields.contains ("Section: sound\n")) << fields;
    EXPECT_TRUE (fields.contains ("Version: " KELVANE_VERSION)) << fields;
    // The libraries the binaries link, found by dpkg-shlibdeps.
    EXPECT_TRUE (fields.contains ("Depends: ") && fields.contains ("libc6")) << fields;

    const auto validate = shell ("desktop-file-validate " + unpacked.getChildFile ("usr/share/applications/kelvane.desktop").getFullPathName().quoted ('\''));
    EXPECT_EQ (validate.exitCode, 0) << validate.out << validate.err;
}

// JUCE's LV2 hosting looks only in the standard folders, so the run's home links its ~/.lv2 to
// the unpacked system folder.
TEST_F (Package, UnpackedPlugInSoundsLikeTheUnpackedRenderTool)
{
    const auto lv2 = unpacked.getChildFile ("usr/lib/lv2");
    ASSERT_TRUE (lv2.getChildFile ("Kelvane.lv2/libKelvane.so").existsAsFile());
    ASSERT_TRUE (lv2.createSymbolicLink (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2"), true));

    juce::String error;
    auto plugin = kelvane::host::loadLv2 (KELVANE_LV2_URI, rate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (kelvane::host::prepareStereo (*plugin, rate, blockSize));

    juce::Random random (5);
    juce::AudioBuffer<float> input (2, blockSize * 16);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

    // The render tool from the package at the same setting.
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            scratch.getChildFile ("in.wav").createOutputStream().release(), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }
    const auto tool = unpacked.getChildFile ("usr/bin/kelvane-render").getFullPathName();
    const auto run = tooltest::run (tool.toRawUTF8(), { "in.wav", "out.wav", "--speed", "99", "--mode", "HIGH", "--block",
                                                        juce::String (blockSize) },
                                    scratch);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    // The hosted plug-in's parameters, found by name as a host shows them.
    for (auto* p : plugin->getParameters())
    {
        if (p->getName (100) == "Fan Speed")
            p->setValueNotifyingHost (99.0f / 166.0f);
        if (p->getName (100) == "Mode")
            p->setValueNotifyingHost (2.0f / 3.0f);
    }
    plugin->releaseResources();
    plugin->prepareToPlay (rate, blockSize);

    auto audio = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, blockSize);
        plugin->processBlock (block, midi);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (scratch.getChildFile ("out.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> expected (2, (int) reader->lengthInSamples);
    reader->read (&expected, 0, expected.getNumSamples(), 0, true, true);

    double worst = 0.0, change = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            worst = std::max (worst, (double) std::abs (audio.getSample (ch, i) - expected.getSample (ch, i)));
            change = std::max (change, (double) std::abs (audio.getSample (ch, i) - input.getSample (ch, i)));
        }

    EXPECT_LT (worst, 1.0e-6);
    EXPECT_GT (change, 0.01) << "the setting is audible";
    plugin->releaseResources();
}

int main (int argc, char** argv)
{
    scratch = juce::File::createTempFile ("kelvane-package");
    scratch.createDirectory();
    unpacked = scratch.getChildFile ("root");
    const int result = kelvane::testing::runAllTestsInPrivateHome (argc, argv, kelvane::testing::juceUserDataFolder);
    scratch.deleteRecursively();
    return result;
}
