// The VST3 window when its host sets a content scale, as a host on a 200 % desktop does: loaded
// through JUCE's hosting and shown on a virtual display, where its pixels can be read back.
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <memory>

namespace
{
// The light look's page, which reaches every edge of the unit.
const juce::Colour page (0xffe9edf2);

// One pixel of a window as the screen shows it, the plug-in's own window inside it included.
juce::Colour screenPixel (juce::Component& window, int x, int y)
{
    std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), &XCloseDisplay);
    if (display == nullptr || window.getPeer() == nullptr)
        return {};
    const auto handle = (::Window) window.getPeer()->getNativeHandle();
    auto* image = XGetImage (display.get(), handle, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    const auto rgb = XGetPixel (image, 0, 0);
    XDestroyImage (image); // a macro: it cannot be a deleter
    return juce::Colour ((juce::uint8) (rgb >> 16), (juce::uint8) (rgb >> 8), (juce::uint8) rgb);
}

// Lets the host and the plug-in exchange their size and paint, until the check holds.
template <typename Check>
bool settles (Check check)
{
    for (int i = 0; i < 200; ++i)
    {
        hosted::pumpMessages();
        if (check())
            return true;
        juce::Thread::sleep (25);
    }
    return false;
}
} // namespace

TEST (HostedWindow, AVst3ContentScaleResizesAndRepaintsTheWindow)
{
    juce::String error;
    auto plugin = hosted::load (hosted::Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error.toStdString();

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
    window->setVisible (true);
    ASSERT_TRUE (settles ([&] { return window->getWidth() == 560 && window->getHeight() == 420; }))
        << window->getBounds().toString();

    // 3 x does not fit the virtual screen, so only its size is checked.
    for (const float scale : { 1.25f, 1.5f, 2.0f, 3.0f, 1.0f })
    {
        window->setScaleFactor (scale);
        const auto width = juce::roundToInt (560 * scale), height = juce::roundToInt (420 * scale);
        EXPECT_TRUE (settles ([&] { return window->getWidth() == width && window->getHeight() == height; }))
            << scale << ": " << window->getBounds().toString();

        // The unit fills the whole window: its page reaches the far corner, not only the first
        // 560 x 420 pixels of it.
        if (scale <= 2.0f)
            EXPECT_TRUE (settles ([&] { return screenPixel (*window, width - 3, height - 3) == page; }))
                << scale << ": " << screenPixel (*window, width - 3, height - 3).toDisplayString (false);
    }

    window.reset();
}
