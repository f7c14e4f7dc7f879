#include "panel/HitAreas.h"
#include "panel/KelvaneUI.h"
#include "shared/UnitTerms.h"

#include <cmath>
#include <utility>

// Pointer gestures on the unit and the typed-entry field for the VENT and DUCT values.
namespace
{
using namespace kelvane::unit;

constexpr float deadBand = 0.005f;          // smaller value changes fire nothing
constexpr float catchReachX = 4.0f, catchReachY = 2.0f;
constexpr float fanDragSpanPx = 170.0f;     // an upward drag this long sweeps the fan's whole range
constexpr float fineDragFactor = 0.25f;     // Shift
constexpr float entryZoneHeight = 12.0f;    // the slider's value line, where a double-click types

using kelvane::hit::insideSized;
using kelvane::hit::isSized;

// Value of a vertical control: 1 at the top of the area, 0 at its bottom.
float heightShare (juce::Rectangle<float> area, float y)
{
    return juce::jlimit (0.0f, 1.0f, 1.0f - (y - area.getY()) / area.getHeight());
}

bool inEntryZone (juce::Rectangle<float> slider, juce::Point<float> q)
{
    return slider.getWidth() > 0.0f && q.x >= slider.getX() && q.x < slider.getRight()
           && q.y >= slider.getBottom() - entryZoneHeight && q.y < slider.getBottom() - 1.0f;
}

} // namespace

juce::Point<float> KelvaneUI::bodyPointOf (const juce::MouseEvent& e) const { return e.position - shakeOffset(); }

void KelvaneUI::mouseDown (const juce::MouseEvent& e)
{
    // A press elsewhere ends typing as a loss of focus would: the field keeps no hold on the keys.
    if (pctTarget != 0)
        applyPctInputAndHide();

    fanPressArmed = false;
    presetSelectorPressed = false;
    const auto p = e.position;
    const auto q = bodyPointOf (e);

    if (pressTitleOrDanger (p, q) || pressThemeOrSparkLamp (p, q) || pressServicePanel (q))
        return;

    if (insideSized (windowSizeArea, p))
    {
        if (onScaleChange)
            onScaleChange (scaleIndex == 0 ? 1 : 0);
        return;
    }

    if (pressModeButtons (p) || pressMixAndSliders (q))
        return;

    if (! servicePanelOpen)
    {
        speedAtPress = speed;
        pressPos = q;
        fanPressArmed = fanArea.contains (q);
    }
}

bool KelvaneUI::pressTitleOrDanger (juce::Point<float> p, juce::Point<float> q)
{
    if (titleHotspot.contains (q))
    {
        if (dangerMode)
            setDangerMode (false);
        else if (mode == modeHigh && speed == fanTopSpeed)
            setDangerMode (true);
        return true;
    }

    if (insideSized (dangerLabelScreenArea, p) && mode == modeHigh && speed >= fanTopSpeed)
    {
        setDangerMode (! dangerMode);
        return true;
    }

    if (dangerMode && insideSized (autoGainScreenArea, p))
    {
        dangerAutoGain = ! dangerAutoGain;
        if (onDangerAutoGainChange)
            onDangerAutoGainChange (dangerAutoGain);
        repaint();
        return true;
    }

    return false;
}

bool KelvaneUI::pressThemeOrSparkLamp (juce::Point<float> p, juce::Point<float> q)
{
    for (int theme = 0; theme < 3; ++theme)
    {
        if (themeLabelAreas[(size_t) theme].contains (q))
        {
            // The spark look has its own colours: the theme waits until SPARK is left.
            if (mode != modeSpark && onThemeChange)
                onThemeChange (theme);
            return true;
        }
    }

    if (isOn && kelvane::hit::insideSparkLampReach (sparkLampScreenArea, p))
    {
        if (mode == modeSpark)
        {
            notifyMode (previousMode);
        }
        else
        {
            // SPARK has no danger range: the fan comes back to its top first.
            if (dangerMode)
            {
                dangerMode = false;
                changeSpeed (fanTopSpeed);
            }
            notifyMode (modeSpark);
        }
        return true;
    }

    return false;
}

bool KelvaneUI::pressServicePanel (juce::Point<float> q)
{
    if (panelButtonArea.contains (q))
    {
        servicePanelOpen = ! servicePanelOpen;
        if (onServicePanelToggle)
            onServicePanelToggle();
        repaint();
        return true;
    }

    if (! servicePanelOpen)
        return false;

    if (insideSized (speedStripArea, q))
    {
        stripDragging = true;
        updateSpeedFromStripPosition (q);
    }
    else if (insideSized (tooltipsOptionArea, q))
    {
        tooltipsEnabled = ! tooltipsEnabled;
        if (onTooltipsChange)
            onTooltipsChange (tooltipsEnabled);
        if (! tooltipsEnabled)
            hideTooltip();
        repaint();
    }
    else if (insideSized (highQualityOptionArea, q))
    {
        highQualityEnabled = ! highQualityEnabled;
        if (onHighQualityChange)
            onHighQualityChange (highQualityEnabled);
        repaint();
    }
    else if (insideSized (presetSelectorArea, q))
    {
        // Opened at the release: with a long list the menu takes a while to build, and the press's
        // own release would otherwise land on whichever row is under the pointer by then.
        presetSelectorPressed = true;
    }
    else if (insideSized (aboutArea, q))
    {
        if (onShowAbout)
            onShowAbout();
    }
    else
    {
        return false;
    }

    return true;
}

bool KelvaneUI::pressModeButtons (juce::Point<float> p)
{
    for (int i = 0; i < 3; ++i)
    {
        if (modeButtonScreenAreas[(size_t) i].contains (p))
        {
            notifyMode (i);
            return true;
        }
    }

    // Between and just around the buttons, the nearest one answers.
    const auto& low = modeButtonScreenAreas[0];
    const auto& high = modeButtonScreenAreas[2];
    if (low.isEmpty() && high.isEmpty())
        return false;

    const auto row = low.isEmpty() ? high : high.isEmpty() ? low : low.getUnion (high);
    const juce::Rectangle<float> catchArea (row.getX() - catchReachX, row.getY() - catchReachY,
                                            juce::jmax (row.getWidth() + 2 * catchReachX, 0.0f),
                                            juce::jmax (row.getHeight() + 2 * catchReachY, 0.0f));
    if (! catchArea.contains (p))
        return false;

    int nearest = -1;
    float nearestDistance = 1.0e9f;
    for (int i = 0; i < 3; ++i)
    {
        const auto distance = p.getDistanceFrom (modeButtonScreenAreas[(size_t) i].getCentre());
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    if (nearest >= 0)
        notifyMode (nearest);
    return true;
}

bool KelvaneUI::pressMixAndSliders (juce::Point<float> q)
{
    if (onOffLampArea.contains (q))
    {
        // The lamp switches the dry/wet mix, not "enabled".
        changeVent (vent >= 0.5f ? 0.0f : 1.0f);
        return true;
    }

    if (ventSliderArea.contains (q))
    {
        ventDragging = true;
        ventDragArea = ventSliderArea;
        ventDragRelative = false;
        updateVentFromMouse (q, ventDragArea);
        return true;
    }

    if (insideSized (ventSlatsArea, q))
    {
        // The slats move the mix relative to where the drag began; the press alone changes nothing.
        ventDragging = true;
        ventDragArea = ventSlatsArea;
        ventAtPress = vent;
        ventPressY = q.y;
        ventDragRelative = true;
        return true;
    }

    if (cutSliderArea.contains (q))
    {
        cutDragging = true;
        updateCutFromMouse (q);
        return true;
    }

    return false;
}

void KelvaneUI::mouseDrag (const juce::MouseEvent& e)
{
    const auto q = bodyPointOf (e);

    if (ventDragging)
    {
        if (isSized (ventDragArea))
        {
            const auto v = ventDragRelative ? ventAtPress + (ventPressY - q.y) / ventDragArea.getHeight()
                                            : 1.0f - (q.y - ventDragArea.getY()) / ventDragArea.getHeight();
            changeVentBeyondDeadBand (juce::jlimit (0.0f, 1.0f, v));
        }
    }
    else if (cutDragging)
    {
        updateCutFromMouse (q);
    }
    else if (stripDragging)
    {
        if (isSized (speedStripArea))
            updateSpeedFromStripPosition (q);
        else
            stripDragging = false;
    }
    else if (fanPressArmed && ! servicePanelOpen)
    {
        dragFan (q, e.mods.isShiftDown());
    }
}

void KelvaneUI::dragFan (juce::Point<float> q, bool fine)
{
    // The drag stays in the range it started in: it never crosses into or out of danger.
    const auto top = highestSpeed (dangerMode);
    const auto bottom = lowestSpeed (dangerMode);
    auto delta = (pressPos.y - q.y) / fanDragSpanPx * (float) top;
    if (fine)
        delta *= fineDragFactor;

    const auto s = juce::jlimit (bottom, top, juce::roundToInt ((float) speedAtPress + delta));
    if (s != speed)
        changeSpeed (s);
}

void KelvaneUI::mouseUp (const juce::MouseEvent& e)
{
    ventDragging = false;
    cutDragging = false;
    stripDragging = false;

    // A click is a press and a release on the selector; a press dragged off it opens nothing.
    if (std::exchange (presetSelectorPressed, false) && servicePanelOpen && insideSized (presetSelectorArea, bodyPointOf (e)))
        showPresetDropdown();
}

void KelvaneUI::updateSpeedFromStripPosition (juce::Point<float> q)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (q.x - speedStripArea.getX()) / speedStripArea.getWidth());
    const auto bottom = lowestSpeed (dangerMode), top = highestSpeed (dangerMode);
    const auto s = bottom + juce::roundToInt (t * (float) (top - bottom));
    if (s != speed)
        changeSpeed (s);
}

void KelvaneUI::updateVentFromMouse (juce::Point<float> q, juce::Rectangle<float> area)
{
    if (! isSized (area))
        area = ventSliderArea;
    if (! isSized (area))
        return;

    changeVentBeyondDeadBand (heightShare (area, q.y));
}

void KelvaneUI::updateCutFromMouse (juce::Point<float> q)
{
    if (! isSized (cutSliderArea))
        return;

    const auto c = heightShare (cutSliderArea, q.y);
    if (std::abs (c - cut) > deadBand)
    {
        cut = c;
        if (onCutChange)
            onCutChange (c);
        repaint();
    }
}

void KelvaneUI::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto q = bodyPointOf (e);
    juce::Rectangle<float> slider;

    if (inEntryZone (ventSliderArea, q))
    {
        pctTarget = 1;
        slider = ventSliderArea;
        pctEditor.setText (juce::String (juce::roundToInt (vent * 100.0f)), true);
    }
    else if (inEntryZone (cutSliderArea, q))
    {
        pctTarget = 2;
        slider = cutSliderArea;
        pctEditor.setText (juce::String (juce::roundToInt (ductCentreHz ((double) cut))), true);
    }
    else
    {
        return;
    }

    pctEditor.setBounds (juce::roundToInt (slider.getX() - 2.0f), juce::roundToInt (slider.getBottom() - 14.0f),
                         juce::roundToInt (juce::jmax (slider.getWidth() + 4.0f, 0.0f)), 15);
    pctEditor.setVisible (true);
    pctEditor.toFront (false);
    pctEditor.selectAll();
    pctEditor.grabKeyboardFocus();
    repaint();
}

void KelvaneUI::applyPctInputAndHide()
{
    if (pctTarget == 0)
        return;

    const auto text = pctEditor.getText().trim();
    if (text.isNotEmpty())
    {
        const auto typed = text.getIntValue();

        if (pctTarget == 1)
        {
            vent = (float) juce::jlimit (0, 100, typed) / 100.0f;
            if (onVentChange)
                onVentChange (vent);
        }
        else
        {
            cut = ductShapeForHz (typed);
            if (onCutChange)
                onCutChange (cut);
        }
    }

    closePctEditor();
}

void KelvaneUI::closePctEditor()
{
    // Cleared first: hiding the field takes its focus away, which calls back into the listener.
    pctTarget = 0;
    pctEditor.setVisible (false);
    repaint();
}

void KelvaneUI::textEditorReturnKeyPressed (juce::TextEditor&) { applyPctInputAndHide(); }
void KelvaneUI::textEditorFocusLost (juce::TextEditor&) { applyPctInputAndHide(); }

void KelvaneUI::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (pctTarget != 0)
        closePctEditor();
}

void KelvaneUI::setDangerMode (bool enter)
{
    // Danger is HIGH with the fan past 99: only the speed goes to the host, the editor's mirror
    // works the flag out again from the parameters.
    dangerMode = enter;
    changeSpeed (enter ? dangerFirstSpeed : fanTopSpeed);
}

void KelvaneUI::changeSpeed (int newSpeed)
{
    speed = newSpeed;
    if (onSpeedChange)
        onSpeedChange (newSpeed);
    repaint();
}

void KelvaneUI::changeVent (float newVent)
{
    vent = newVent;
    if (onVentChange)
        onVentChange (newVent);
    repaint();
}

void KelvaneUI::changeVentBeyondDeadBand (float newVent)
{
    if (std::abs (newVent - vent) > deadBand)
        changeVent (newVent);
}

void KelvaneUI::notifyMode (int newMode)
{
    if (onModeChange)
        onModeChange (newMode);
}
