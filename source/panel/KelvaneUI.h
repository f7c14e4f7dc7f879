#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "panel/KelvanePopupLookAndFeel.h"
#include "panel/LookStyle.h"
#include "panel/PanelControl.h"
#include "panel/BlobSprites.h"
#include "panel/StillLayer.h"
#include "presets/KelvanePreset.h"

// The front panel: the processor drawn as a room cooling unit. It never touches the processor:
// the editor copies values into its public state and binds its callbacks.
class KelvaneUI : public juce::Component, public juce::Timer, public juce::TextEditor::Listener
{
public:
    KelvaneUI();
    ~KelvaneUI() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    int getControlAt (juce::Point<float> pointer, juce::Point<float> bodyPoint) const;
    juce::Point<float> shakeOffset() const;

    // Value from position, shared by presses and drags (q in body coordinates).
    void updateSpeedFromStripPosition (juce::Point<float> q);
    void updateVentFromMouse (juce::Point<float> q, juce::Rectangle<float> area);
    void updateCutFromMouse (juce::Point<float> q);

    // Commits the typed VENT or DUCT value and closes the field (Return or focus loss).
    void applyPctInputAndHide();

    // The preset dropdown: built from presetList, shown under the selector without waiting for
    // the choice, which handlePresetMenuResult then acts on (0 when the menu was dismissed).
    // Preset i is item i + 1; the two actions take ids below zero, which no list ever reaches.
    static constexpr int savePresetItemId = -1, deletePresetItemId = -2;
    void showPresetDropdown();
    juce::PopupMenu buildPresetMenu();
    juce::PopupMenu::Options presetMenuOptions();
    void handlePresetMenuResult (int result);
    bool userPresetSelected() const; // only a user preset can be deleted

    juce::String getTooltipText (int control) const;

    // The tooltip duty of the timer at the given millisecond count; true when it showed or hid one.
    bool updateTooltip (juce::uint32 nowMs);

    // Callbacks, fired by gestures; each is checked for being bound before it is called.
    std::function<void (int)> onSpeedChange;
    std::function<void (int)> onThemeChange;
    std::function<void()> onServicePanelToggle;
    std::function<void (int)> onModeChange;
    std::function<void (float)> onVentChange;
    std::function<void (float)> onCutChange;
    std::function<void (bool)> onEnabledChange;
    std::function<void (int)> onPresetSelected;
    std::function<void()> onSavePreset;
    std::function<void (int)> onDeletePreset;
    // Just before the preset menu opens, so that the list can be brought up to date (other windows
    // share it); false when the menu should not open (a notice about the list is showing instead).
    std::function<bool()> onPresetMenuOpening;
    std::function<void (const double*, double*, int, int, int, float)> computeResponse;
    std::function<float()> getVentMix;
    std::function<void()> onShowAbout;
    std::function<void (int)> onScaleChange;
    std::function<void (bool)> onTooltipsChange;
    std::function<void (bool)> onHighQualityChange;
    std::function<void (bool)> onDangerAutoGainChange;

    // State mirrored from the processor by the editor.
    bool isDarkTheme = false;
    bool isRetroTheme = false;
    bool servicePanelOpen = false;
    bool dangerMode = false;
    bool dangerAutoGain = false;
    float hostBpm = 0.0f;
    double hostPpqPosition = 0.0;
    bool tooltipsEnabled = false;
    bool highQualityEnabled = false; // mirrored: the processor keeps it, with the project
    int scaleIndex = 0;
    float vent = 0.0f;
    float cut = 0.0f;
    bool isOn = false;
    int speed = 0;
    int mode = 0;

    // The look, decided from the mirrored state as each paint starts; everything the paint draws
    // takes its colours from it.
    kelvane::LookState lookState() const;
    kelvane::LookStyle lookStyle = kelvane::styleFor ({});

    // Panel-local state.
    float animTime = 0.0f;
    juce::Rectangle<float> bodyBounds;
    bool fanPressArmed = false;
    bool ventDragging = false, cutDragging = false, stripDragging = false;
    bool presetSelectorPressed = false; // the menu opens when the click ends, never on its press
    juce::Point<float> pressPos;
    int speedAtPress = 0;
    juce::Rectangle<float> ventDragArea;
    float ventAtPress = 0.0f, ventPressY = 0.0f;
    bool ventDragRelative = false;
    juce::TextEditor pctEditor;
    int pctTarget = 0;
    int previousMode = 0;
    std::vector<KelvanePreset> presetList;
    int numFactoryPresets = 0;
    int selectedPresetIndex = -1;
    int hoveredControl = PanelControl::none;
    juce::uint32 hoverStartMs = 0;
    bool tooltipVisible = false;
    juce::String tooltipText;
    juce::Point<float> lastMousePos;
    KelvanePopupLookAndFeel popupLookAndFeel;

    // Where the last paint drew each control (body coordinates unless noted); the body's are
    // recorded in one place, as the body is drawn.
    juce::Rectangle<float> fanArea, panelButtonArea, onOffLampArea, ventSliderArea, cutSliderArea, ventSlatsArea;
    std::array<juce::Rectangle<float>, 3> modeButtonAreas;
    juce::Rectangle<float> sparkLampArea, dangerLabelArea, autoGainArea;
    std::array<juce::Rectangle<float>, 3> themeLabelAreas;
    juce::Rectangle<float> titleHotspot;
    juce::Rectangle<float> windowSizeArea; // component coordinates
    juce::Rectangle<float> speedStripArea, eqCurveArea, presetSelectorArea, aboutArea, tooltipsOptionArea,
        highQualityOptionArea;

    // Component-coordinate copies, moved by the frame's vibration offset, for presses.
    std::array<juce::Rectangle<float>, 3> modeButtonScreenAreas;
    juce::Rectangle<float> sparkLampScreenArea, dangerLabelScreenArea, autoGainScreenArea;

    // Drawing: the paint pass and the body.
    void drawTitleAndBody (juce::Graphics& g, juce::Rectangle<float> titleArea);
    void drawBody (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel);
    void drawThemeLabels (juce::Graphics& g, juce::Rectangle<float> titleArea);
    void drawTooltip (juce::Graphics& g);
    void drawBodyStandard (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel);
    void drawBodyOff (juce::Graphics& g, juce::Rectangle<float> body);
    void drawBodyRetro (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel);
    void drawRetroGrain (juce::Graphics& g, juce::Rectangle<float> area, float amount);
    void drawBodyDanger (juce::Graphics& g, juce::Rectangle<float> body, float strain, float fanLevel);
    void drawDangerModeLabel (juce::Graphics& g, juce::Rectangle<float> box);
    void drawBodySpark (juce::Graphics& g, juce::Rectangle<float> body, float fanLevel);
    // The mist blended by the framework onto g, or straight into a still picture's pixels: the same pixels.
    void drawMist (juce::Graphics& g, juce::Rectangle<float> area, float amount, float strain);
    void drawMist (kelvane::PixelCanvas& canvas, juce::Rectangle<float> area, float amount, float strain);
    void placeMist (float pixelScale, juce::Rectangle<float> area, float amount, float strain);

    // Widgets.
    void drawVerticalSlider (juce::Graphics& g, juce::Rectangle<float> bounds, float value, juce::Colour accent,
                             const char* label, const juce::String& valueText, bool showValue);
    void drawCutSlider (juce::Graphics& g, juce::Rectangle<float> bounds);
    void drawVentSlats (juce::Graphics& g, juce::Rectangle<float> bounds);
    void drawLED (juce::Graphics& g, juce::Rectangle<float> bounds, bool on, float activity, float mix);
    void drawSparkLED (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit);
    void drawSevenSegmentNumber (juce::Graphics& g, juce::Rectangle<float> bounds, int value, juce::Colour onColour);
    void drawSevenSegmentDigit (juce::Graphics& g, juce::Rectangle<float> bounds, int digit, juce::Colour onColour,
                                juce::Colour offColour) const;

    // Service panel.
    void drawServicePanel (juce::Graphics& g, juce::Rectangle<float> bounds);
    juce::Colour servicePanelAccent() const;
    void drawEQCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent);
    void drawPresetList (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent);

    // One particle of the mist: fixed after construction, animated in closed form.
    struct MistP
    {
        float x = 0.0f, y = 0.0f, size = 0.1f, rate = 1.0f, phase = 0.0f;
    };

    std::array<MistP, 46> mistParticles;
    void seedMist(); // fills mistParticles from a fresh random seed; called once by the constructor
    kelvane::BlobSprites mistBlobs; // the mist's ellipses, rasterised once per size

    // What the EQ curve is built from, compared as a whole. The duct and the mix match within a
    // tolerance: nudges smaller than that keep the curve already built.
    struct CurveKey
    {
        int speed = 0, mode = 0;
        float cut = 0.0f, mix = 0.0f;
        bool dangerMode = false;
        int width = 0, height = 0;

        static constexpr float cutTolerance = 0.0001f, mixTolerance = 0.001f;

        bool matches (const CurveKey& o) const
        {
            return std::tie (speed, mode, dangerMode, width, height)
                       == std::tie (o.speed, o.mode, o.dangerMode, o.width, o.height)
                   && std::abs (cut - o.cut) <= cutTolerance && std::abs (mix - o.mix) <= mixTolerance;
        }
    };

    // The EQ curve's paths and the key they were built for.
    struct CurveCache
    {
        juce::Path line, area;
        CurveKey key;
        bool valid = false;
    };

    CurveCache curveCache;

    // The title line and the body are drawn once into an image and reused until a value, the size
    // or the look changes; the parts that move are drawn over it on every frame. Switched off, every
    // frame draws everything (kept for comparing the two).
    kelvane::StillLayer stillLayer;
    bool cacheStillParts = true;

    // A part of a look that moves with the animation clock or shows live data: drawn on every frame
    // over the still picture. It must not be overlapped by anything the look draws after it.
    void drawEveryFrame (juce::Graphics& g, std::function<void (juce::Graphics&)> part);

    // A moving part drawn into the frame's copy of the still picture, under every part above:
    // `inPicture` while the picture is kept, `onScreen` when the panel draws without it. Nothing
    // drawn every frame before it may overlap it.
    void drawIntoStillEveryFrame (juce::Graphics& g, kelvane::StillLayer::PixelPart inPicture,
                                  std::function<void (juce::Graphics&)> onScreen);

    // The danger look's hazard stripes, built once per body size.
    juce::Path hazardStripes;
    juce::Rectangle<float> hazardStripesBounds;

    juce::Font titleFont { 13.0f, juce::Font::plain };
    juce::Font smallFont { 9.0f, juce::Font::plain };

private:
    juce::Point<float> bodyPointOf (const juce::MouseEvent& e) const;

    // The press tests, in the order they are tried; each returns true when it took the press.
    bool pressTitleOrDanger (juce::Point<float> p, juce::Point<float> q);
    bool pressThemeOrSparkLamp (juce::Point<float> p, juce::Point<float> q);
    bool pressServicePanel (juce::Point<float> q);
    bool pressModeButtons (juce::Point<float> p);
    bool pressMixAndSliders (juce::Point<float> q);

    void dragFan (juce::Point<float> q, bool fine);
    void closePctEditor();

    // Each stores the new value first, so the next paint shows it, then tells the editor.
    void setDangerMode (bool enter);
    void changeSpeed (int newSpeed);
    void changeVent (float newVent);
    void changeVentBeyondDeadBand (float newVent);
    void notifyMode (int newMode);

    void hideTooltip();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvaneUI)
};
