// The window at a desktop's scale: drawn at the screen's resolution through whatever applies the
// scale (the host, the framework or the window itself), the same picture kelvane-snapshot paints,
// and never an enlarged bitmap.
#include <gtest/gtest.h>

#include "../panel/PanelFixture.h"
#include "editor/DesktopScale.h"

#include <cstdlib>
#include <optional>

namespace
{
juce::Image snapshotToolPicture (const juce::StringArray& options)
{
    const auto png = juce::File::createTempFile (".png");
    juce::StringArray args { KELVANE_SNAPSHOT_PATH, png.getFullPathName() };
    args.addArray (options);
    juce::ChildProcess tool;
    EXPECT_TRUE (tool.start (args));
    const auto output = tool.readAllProcessOutput();
    EXPECT_TRUE (tool.waitForProcessToFinish (60000));
    EXPECT_EQ (tool.getExitCode(), 0u) << output;
    auto image = juce::ImageFileFormat::loadFrom (png);
    png.deleteFile();
    return image;
}

// The share of pixels whose colour differs from the other picture's by more than a level per
// channel (images of different sizes differ everywhere).
double shareDiffering (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            differing += std::abs (p.getRed() - q.getRed()) > 1 || std::abs (p.getGreen() - q.getGreen()) > 1
                         || std::abs (p.getBlue() - q.getBlue()) > 1;
        }
    return differing / (double) (a.getWidth() * a.getHeight());
}

// A bitmap enlarged twice shows each of its pixels as a 2 x 2 block of one colour; a picture
// drawn at the resolution shows detail inside most blocks where the unit's edges and text run.
double shareOfPlainBlocks (const juce::Image& image)
{
    int plain = 0, blocks = 0;
    for (int y = 0; y + 1 < image.getHeight(); y += 2)
        for (int x = 0; x + 1 < image.getWidth(); x += 2, ++blocks)
        {
            const auto c = image.getPixelAt (x, y);
            plain += image.getPixelAt (x + 1, y) == c && image.getPixelAt (x, y + 1) == c && image.getPixelAt (x + 1, y + 1) == c;
        }
    return plain / (double) blocks;
}

// The window inside a host's component, with the scale the host gives it, painted as that host's
// window shows it.
juce::Image paintedByAHostAt (float scale, bool large)
{
    OpenWindow window (large);
    window.sync();
    juce::Component host;
    host.addAndMakeVisible (*window.editor);
    window.editor->setScaleFactor (scale);
    host.setBounds (host.getLocalArea (window.editor.get(), window.editor->getLocalBounds()));
    return host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
}

// The processor's wrapper type is read when it is made: the test makes it as that format would.
struct LoadedAs
{
    explicit LoadedAs (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~LoadedAs() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

juce::Image enlargedTwice (const juce::Image& image)
{
    juce::Image big (image.getFormat(), image.getWidth() * 2, image.getHeight() * 2, false);
    for (int y = 0; y < big.getHeight(); ++y)
        for (int x = 0; x < big.getWidth(); ++x)
            big.setPixelAt (x, y, image.getPixelAt (x / 2, y / 2));
    return big;
}

struct DesktopScaleSetting
{
    explicit DesktopScaleSetting (const char* value) { ::setenv ("GDK_SCALE", value, 1); }
    ~DesktopScaleSetting() { ::unsetenv ("GDK_SCALE"); }
};
} // namespace

// Every scale the issue names, both sizes at 200 %: a host's window shows what the tool paints.
TEST (WindowScale, AHostsScaleShowsWhatTheSnapshotToolPaints)
{
    struct Row { float scale; bool large; int width, height; };
    const Row rows[] = {
        { 1.25f, false, 700, 525 }, { 1.5f, false, 840, 630 }, { 2.0f, false, 1120, 840 },
        { 2.0f, true, 1400, 1050 }, { 3.0f, false, 1680, 1260 },
    };

    for (const auto& row : rows)
    {
        const auto inHost = paintedByAHostAt (row.scale, row.large);
        const auto fromTool = snapshotToolPicture ({ "--scale", juce::String (row.scale), "--size", row.large ? "large" : "small" });
        const auto what = juce::String (row.scale) + (row.large ? " Large" : " Small");
        EXPECT_EQ (inHost.getWidth(), row.width) << what;
        EXPECT_EQ (inHost.getHeight(), row.height) << what;
        EXPECT_EQ (fromTool.getBounds(), inHost.getBounds()) << what;
        // Anti-aliased edges may land a level apart between the two ways of scaling.
        EXPECT_LT (shareDiffering (inHost, fromTool), 0.001) << what;
    }
}

TEST (WindowScale, TwoHundredPercentIsDrawnNotEnlarged)
{
    const auto sharp = paintedByAHostAt (2.0f, false);
    OpenWindow window;
    window.sync();
    const auto small = window.snapshot();
    const auto enlarged = enlargedTwice (small);

    ASSERT_EQ (shareOfPlainBlocks (enlarged), 1.0) << "the measure itself: an enlarged bitmap is all plain blocks";
    // The page and the broad gradients are plain at any scale; every edge, line and letter of the
    // unit is not (0.93 measured).
    EXPECT_LT (shareOfPlainBlocks (sharp), 0.97);
}

// Where neither the host nor the framework applies the desktop's 200 %, the window does.
TEST (WindowScale, TheWindowAppliesTheDesktopsScaleWhereNothingElseDoes)
{
    const DesktopScaleSetting desktopAt200 ("2");

    {
        const LoadedAs standalone (juce::AudioProcessor::wrapperType_Standalone);
        HostedProcessor host;
        Kelvane2AudioProcessorEditor editor (host.processor);
        editor.getPanel().onScaleChange (0); // Small, whatever an earlier test left saved
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (1120, 840)) << "the Standalone under a display without outputs";
        EXPECT_EQ (editor.unitScale(), 2.0f);
        EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (560, 420));

        editor.getPanel().onScaleChange (1); // the size label: Large
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (1400, 1050));
        EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (700, 525));
        editor.getPanel().onScaleChange (0);

        // A host's own scale replaces the desktop's; it is never applied on top of it.
        editor.setScaleFactor (1.5f);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (560, 420));
    }
    {
        // An LV2 host is told the unit's own size; it scales that itself.
        const LoadedAs lv2 (juce::AudioProcessor::wrapperType_LV2);
        HostedProcessor host;
        Kelvane2AudioProcessorEditor editor (host.processor);
        editor.getPanel().onScaleChange (0);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (560, 420));

        // When the host's area arrives at twice that, the window fills it, drawn at 2.
        editor.setSize (1120, 840);
        EXPECT_EQ (editor.unitScale(), 2.0f);
        EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (560, 420));
    }
    {
        // Any other format: the host decides.
        HostedProcessor host;
        Kelvane2AudioProcessorEditor editor (host.processor);
        editor.getPanel().onScaleChange (0);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (560, 420));
    }
}

TEST (WindowScale, TheDesktopsScaleIsReadAsGtkReadsIt)
{
    struct Row { const char* value; std::optional<int> scale; };
    const Row environment[] = {
        { "2", 2 }, { "1", 1 }, { "3", 3 }, { nullptr, {} }, { "", {} }, { "0", {} }, { "-2", {} },
        { "1.5", {} }, { "2x", {} }, { "99", {} },
    };
    for (const auto& row : environment)
        EXPECT_EQ (kelvane::desktop::scaleFromEnvironmentValue (row.value), row.scale) << (row.value ? row.value : "unset");

    // _XSETTINGS_SETTINGS as a settings daemon writes it: byte order, serial, count, then each
    // setting's type, name (padded to 4), serial and value.
    const auto property = [] (bool bigEndian, int scale, bool withOthers, size_t cut = 0)
    {
        juce::MemoryOutputStream out;
        const auto u16 = [&] (int v) { bigEndian ? out.writeShortBigEndian ((short) v) : out.writeShort ((short) v); };
        const auto u32 = [&] (int v) { bigEndian ? out.writeIntBigEndian (v) : out.writeInt (v); };
        const auto name = [&] (const char* n) {
            const auto length = (int) std::strlen (n);
            u16 (length);
            out.write (n, (size_t) length);
            for (int pad = (4 - length % 4) % 4; pad > 0; --pad)
                out.writeByte (0);
            u32 (0); // last change
        };
        out.writeByte (bigEndian ? 1 : 0), out.writeByte (0), out.writeByte (0), out.writeByte (0);
        u32 (7);
        u32 (withOthers ? 3 : 1);
        if (withOthers)
        {
            out.writeByte (1), out.writeByte (0), name ("Net/ThemeName");
            u32 (7), out.write ("Adwaita", 7), out.writeByte (0);
            out.writeByte (2), out.writeByte (0), name ("Gtk/Colour");
            u32 (0), u32 (0);
        }
        out.writeByte (0), out.writeByte (0), name ("Gdk/WindowScalingFactor");
        u32 (scale);
        const auto block = out.getMemoryBlock();
        return std::string (static_cast<const char*> (block.getData()), block.getSize() - cut);
    };

    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (property (false, 2, false)), 2);
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (property (true, 3, true)), 3);
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (property (false, 2, true)), 2);
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (property (false, 0, false)), std::nullopt);
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (property (false, 2, true, 1)), std::nullopt) << "cut short";
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (""), std::nullopt);
    EXPECT_EQ (kelvane::desktop::scaleFromXSettings (std::string ("\0\0\0\0\0\0\0\0\xff\xff\xff\xff", 12)), std::nullopt)
        << "a count beyond the bytes";
}
