#include "SnapshotRenderer.h"

#include "../common/PendingFile.h"
#include "editor/PluginEditor.h"
#include "panel/PanelLayout.h"
#include "shared/ParameterIds.h"

#include <vector>

namespace kelvane::snapshot
{
namespace
{
// The page behind the unit is one flat colour. Reached from the corners of the body's box through
// pixels of that colour, it becomes transparent, so the casing keeps its rounded outline.
void clearPageAround (juce::Image& image)
{
    constexpr int tolerance = 6; // per channel: the casing's edge blends into the page over a pixel
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const auto page = pixels.getPixelColour (0, 0);
    const auto isPage = [&] (int x, int y) {
        const auto c = pixels.getPixelColour (x, y);
        return c.getAlpha() == 255 && std::abs (c.getRed() - page.getRed()) <= tolerance
               && std::abs (c.getGreen() - page.getGreen()) <= tolerance && std::abs (c.getBlue() - page.getBlue()) <= tolerance;
    };

    std::vector<juce::Point<int>> pending { { 0, 0 }, { image.getWidth() - 1, 0 }, { 0, image.getHeight() - 1 },
                                            { image.getWidth() - 1, image.getHeight() - 1 } };
    while (! pending.empty())
    {
        const auto p = pending.back();
        pending.pop_back();
        if (! image.getBounds().contains (p) || ! isPage (p.x, p.y))
            continue;
        pixels.setPixelColour (p.x, p.y, juce::Colours::transparentBlack);
        pending.insert (pending.end(), { p.translated (1, 0), p.translated (-1, 0), p.translated (0, 1), p.translated (0, -1) });
    }
}

// Halving steps average whole 2 x 2 blocks, so the unit's fine lines blend into the small sizes
// instead of breaking up; the last step scales by less than two.
juce::Image shrunkTo (juce::Image image, int width, int height)
{
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);
    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

juce::Image render (const Request& request)
{
    Kelvane2AudioProcessor processor;
    offline::applySettings (processor, request.settings);
    offline::setParameter (processor, kelvane::ids::theme, (float) request.theme);

    Kelvane2AudioProcessorEditor editor (processor);
    auto& panel = editor.getPanel();
    panel.stopTimer(); // the clock is the request's, not the wall's

    // The window size is the request's; the user's saved preference is neither read into it nor changed.
    panel.scaleIndex = request.large ? 1 : 0;
    editor.setSize (request.large ? Kelvane2AudioProcessorEditor::largeWidth : Kelvane2AudioProcessorEditor::smallWidth,
                    request.large ? Kelvane2AudioProcessorEditor::largeHeight : Kelvane2AudioProcessorEditor::smallHeight);

    // Two mirror ticks: the shown speed follows the danger flag of the tick before.
    editor.timerCallback();
    editor.timerCallback();

    panel.servicePanelOpen = request.panelOpen;
    panel.animTime = request.time;
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, request.scale);
}

juce::Image renderIcon (const Request& request)
{
    auto large = request;
    large.large = true;
    const auto window = render (large);

    const auto bodyBox = layout::pageLayout (window.getBounds().toFloat()).body.getSmallestIntegerContainer().expanded (1);
    auto body = window.getClippedImage (bodyBox).createCopy().convertedToFormat (juce::Image::ARGB);
    clearPageAround (body);

    const auto size = request.iconSize;
    const auto height = juce::jmax (1, juce::roundToInt (size * (double) body.getHeight() / body.getWidth()));
    const auto unit = shrunkTo (body, size, height);

    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    g.drawImageAt (unit, 0, (size - height) / 2);
    return icon;
}

bool writePng (const Request& request, juce::String& error)
{
    const auto image = request.iconSize > 0 ? renderIcon (request) : render (request);
    return output::writeWhole (request.output,
                               [&image] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); },
                               error);
}
} // namespace kelvane::snapshot
