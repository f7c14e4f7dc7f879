#include "SnapshotRenderer.h"

#include "../common/PendingFile.h"
#include "editor/PluginEditor.h"
#include "shared/ParameterIds.h"

namespace kelvane::snapshot
{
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
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

bool writePng (const Request& request, juce::String& error)
{
    const auto image = render (request);
    return output::writeWhole (request.output,
                               [&image] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); },
                               error);
}
} // namespace kelvane::snapshot
