// The Debian package as a user installs it: built by CPack from this build, its file list, its
// fields, Debian's own checks (lintian, the AppStream and desktop entry validators), and the
// plug-in and the render tool run from the unpacked files, not the build folder.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include "../TestMain.h"
#include "../tools/ToolRunner.h"
#include "host/PluginHost.h"

#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

const juce::StringArray commands { "kelvane", "kelvane-render", "kelvane-snapshot", "kelvane-demo" };
const juce::StringArray pluginLibraries { "usr/lib/vst3/Kelvane.vst3/Contents/x86_64-linux/Kelvane.so",
                                          "usr/lib/lv2/Kelvane.lv2/libKelvane.so" };
constexpr int iconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };
const juce::String metainfo = "usr/share/metainfo/audio.kelvane.kelvane.metainfo.xml";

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

    juce::StringArray expected { "./usr/lib/vst3/Kelvane.vst3/Contents/x86_64-linux/Kelvane.so",
                                 "./usr/lib/lv2/Kelvane.lv2/manifest.ttl", "./usr/lib/lv2/Kelvane.lv2/dsp.ttl",
                                 "./usr/lib/lv2/Kelvane.lv2/libKelvane.so", "./usr/share/applications/kelvane.desktop",
                                 "./usr/share/doc/kelvane/copyright", "./usr/share/doc/kelvane/changelog.gz", "./" + metainfo };
    for (const auto& command : commands)
        expected.addArray ({ "./usr/bin/" + command, "./usr/share/man/man1/" + command + ".1.gz" });
    for (const auto size : iconSizes)
        expected.add ("./usr/share/icons/hicolor/" + juce::String (size) + "x" + juce::String (size) + "/apps/kelvane.png");

    for (const auto& file : expected)
        EXPECT_TRUE (files.contains (file)) << file << " missing from\n" << files.joinIntoString ("\n");

    // Nothing outside those folders: no headers, libraries, tests or benchmarks.
    const juce::StringArray folders { "./usr/lib/vst3/", "./usr/lib/lv2/", "./usr/bin/", "./usr/share/applications/",
                                      "./usr/share/doc/kelvane/", "./usr/share/man/man1/", "./usr/share/icons/hicolor/",
                                      "./usr/share/metainfo/" };
    const juce::StringArray parents { "./", "./usr/", "./usr/lib/", "./usr/share/", "./usr/share/doc/", "./usr/share/man/",
                                      "./usr/share/icons/" };
    for (const auto& f : files)
        EXPECT_TRUE (parents.contains (f)
                     || std::any_of (folders.begin(), folders.end(), [&] (const auto& folder) { return f.startsWith (folder); }))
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
}

// lintian is Debian's own checker: the package must pass it without an error or a warning. Its
// notes on what could still be better are printed for the record.
TEST_F (Package, PassesLintian)
{
    ASSERT_TRUE (deb.existsAsFile());
    const auto run = shell ("lintian --display-info --pedantic --no-tag-display-limit " + deb.getFullPathName().quoted ('\''));
    std::cout << "lintian:\n" << run.out << std::endl;
    EXPECT_EQ (run.exitCode, 0) << run.err;

    juce::StringArray lines;
    lines.addLines (run.out);
    for (const auto& line : lines)
        EXPECT_FALSE (line.startsWith ("E:") || line.startsWith ("W:") || line.startsWith ("P:")) << line;
}

TEST_F (Package, HasValidDesktopEntryAndAppStreamMetadata)
{
    const auto desktop = unpacked.getChildFile ("usr/share/applications/kelvane.desktop");
    const auto validate = shell ("desktop-file-validate " + desktop.getFullPathName().quoted ('\''));
    EXPECT_EQ (validate.exitCode, 0) << validate.out << validate.err;
    EXPECT_TRUE (desktop.loadFileAsString().contains ("\nIcon=kelvane\n"));

    // The project's web address cannot be reached from every machine that runs the tests.
    const auto appstream = shell ("appstreamcli validate --no-net --pedantic " + unpacked.getChildFile (metainfo).getFullPathName().quoted ('\''));
    std::cout << "appstreamcli validate:\n" << appstream.out << appstream.err << std::endl;
    EXPECT_EQ (appstream.exitCode, 0) << appstream.out << appstream.err;
    const auto xml = juce::XmlDocument::parse (unpacked.getChildFile (metainfo));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElementAllSubText ("launchable", {}), "kelvane.desktop");
    EXPECT_TRUE (xml->toString().contains ("<release version=\"" KELVANE_VERSION "\""));
}

// The changelog's newest entry is this version, so dpkg and lintian read the release it describes.
TEST_F (Package, ChangelogNamesThisVersion)
{
    const auto run = shell ("gzip -dc " + unpacked.getChildFile ("usr/share/doc/kelvane/changelog.gz").getFullPathName().quoted ('\'')
                            + " | dpkg-parsechangelog -l- -S Version");
    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.out.trim(), KELVANE_VERSION);
}

// Each command has its manual page, written from the command's own --help: every option the
// installed program lists is in its page.
TEST_F (Package, ManualPagesFollowEachCommandsHelp)
{
    for (const auto& command : commands)
    {
        const auto page = shell ("gzip -dc " + unpacked.getChildFile ("usr/share/man/man1/" + command + ".1.gz").getFullPathName().quoted ('\''));
        ASSERT_EQ (page.exitCode, 0) << command << ": " << page.err;
        EXPECT_TRUE (page.out.contains (".TH " + command.toUpperCase() + " \"1\"")) << page.out;
        EXPECT_TRUE (page.out.contains ("\n" + command + " \\- ")) << command << " has no NAME line:\n" << page.out;

        const auto help = shell ("DISPLAY=kelvane-no-display:0 " + unpacked.getChildFile ("usr/bin/" + command).getFullPathName().quoted ('\'')
                                 + " --help");
        ASSERT_EQ (help.exitCode, 0) << command << " --help: " << help.err;
        // The options are what an option line names before its description (two spaces on).
        juce::StringArray lines, options;
        lines.addLines (help.out);
        for (const auto& line : lines)
            if (line.trimStart().startsWithChar ('-'))
                for (const auto& word : juce::StringArray::fromTokens (line.trimStart().upToFirstOccurrenceOf ("  ", false, false), " ,", ""))
                    if (word.startsWith ("--"))
                        options.add (word);

        for (const auto& option : options)
            EXPECT_TRUE (page.out.contains (option.replace ("-", "\\-"))) << command << "'s page lacks " << option;
        EXPECT_TRUE (options.contains ("--help")) << command << " --help lists no options:\n" << help.out;
    }
}

TEST_F (Package, IconIsTheUnitAtTheStandardSizes)
{
    for (const auto size : iconSizes)
    {
        const auto icon = juce::ImageFileFormat::loadFrom (
            unpacked.getChildFile ("usr/share/icons/hicolor/" + juce::String (size) + "x" + juce::String (size) + "/apps/kelvane.png"));
        EXPECT_EQ (icon.getWidth(), size);
        EXPECT_EQ (icon.getHeight(), size);
        EXPECT_TRUE (icon.hasAlphaChannel());
        EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0) << size;
        EXPECT_EQ (icon.getPixelAt (size / 2, size / 2).getAlpha(), 255) << size;
    }
}

// The binaries are stripped as Debian strips them; their symbols wait in the build folder, each
// file named by the debug link of the binary it belongs to.
TEST_F (Package, BinariesAreStrippedWithTheirSymbolsKept)
{
    juce::StringArray binaries (pluginLibraries);
    for (const auto& command : commands)
        binaries.add ("usr/bin/" + command);

    for (const auto& binary : binaries)
    {
        const auto path = unpacked.getChildFile (binary).getFullPathName().quoted ('\'');
        const auto sections = shell ("readelf -S -W " + path).out;
        EXPECT_FALSE (sections.contains (" .symtab ") || sections.contains (" .debug_")) << binary << ":\n" << sections;

        const auto link = shell ("readelf --string-dump=.gnu_debuglink " + path + " | awk '/\\[ *0\\]/ {print $3}'").out.trim();
        EXPECT_EQ (link, juce::File ("/" + binary).getFileName() + ".debug") << binary;

        const auto kept = juce::File (KELVANE_DEBUG_DIR).getChildFile (binary + ".debug");
        const auto keptSections = shell ("readelf -S -W " + kept.getFullPathName().quoted ('\'')).out;
        EXPECT_TRUE (keptSections.contains (" .symtab ")) << kept.getFullPathName() << ":\n" << keptSections;
    }

    // Shared libraries keep no execute bit: they are loaded, never run.
    for (const auto& library : pluginLibraries)
        EXPECT_EQ (shell ("stat -c %a " + unpacked.getChildFile (library).getFullPathName().quoted ('\'')).out.trim(), "644") << library;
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
