#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "editor/DesktopScale.h"
#include "panel/KelvaneUI.h"
#include "presets/KelvanePreset.h"
#include "presets/SharedPresetFile.h"
#include "shared/SmallFiles.h"
#include "shared/ParameterIds.h"

class Kelvane2AudioProcessor;

// The plug-in window: the only bridge between the front panel and the processor. Panel
// callbacks become host gestures; a 30 Hz timer mirrors the parameters back into the panel.
class Kelvane2AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit Kelvane2AudioProcessorEditor (Kelvane2AudioProcessor& processor);
    ~Kelvane2AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // A host's scale (VST3 content scale, LV2 ui:scaleFactor): the framework draws the whole
    // window through it, so the desktop's own scale is then never applied a second time.
    void setScaleFactor (float newScale) override;

    // Copies the parameters into the panel; true when anything it shows changed.
    bool mirrorParameters();

    // A dark layer over the whole window with the product's name, version and maker; it swallows
    // every click until OK is pressed.
    class AboutOverlay : public juce::Component
    {
    public:
        AboutOverlay (const juce::String& text, std::function<void()> onDismiss);
        ~AboutOverlay() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::Rectangle<float> boxBounds() const;
        juce::Rectangle<int> textBounds() const;

        juce::TextButton okButton;
        juce::String text;
        std::function<void()> onDismiss;
    };

    void applyScale();
    void refreshPresetList();
    void loadUserPresetsFromFile();
    bool saveUserPresetsToFile(); // false when the file does not hold this window's changes
    void loadScaleFromFile();
    void saveScaleToFile();
    void loadTooltipsFromFile();
    void saveTooltipsToFile();

    void showAboutOverlay();
    void dismissAboutOverlay();
    static juce::String aboutText();

    // What the Save Preset dialog does with the typed name, and the deletion by combined index.
    void savePresetNamed (const juce::String& typedName);
    void deletePreset (int combinedIndex);

    // Brings the user list up to date with the file, which other windows may have changed; what
    // the preset menu does before it opens. False when a notice about the file shows instead.
    bool reloadUserPresets();

    KelvaneUI& getPanel() { return ui; }
    AboutOverlay* getAboutOverlay() const { return aboutOverlay.get(); }
    const std::vector<KelvanePreset>& getUserPresets() const { return userPresets; }

    static constexpr int smallWidth = 560, smallHeight = 420, largeWidth = 700, largeHeight = 525;

    // The chosen size (Small or Large) in the unit's own pixels, and how many screen pixels each
    // of them covers now.
    juce::Rectangle<int> unitBounds() const;
    float unitScale() const;

private:
    void bindParameterCallbacks();
    // The desktop's scale that neither the host nor the framework applies to this window.
    float scaleLeftToApply() const;
    // An LV2 window in a GTK host at 200 %: the host's area is twice the size the window asked
    // for, so the window grows to fill it without asking again (the host would double it again).
    void fillHostArea();
    void bindPresetCallbacks();
    void applyPreset (int combinedIndex);
    std::vector<KelvanePreset> combinedPresets() const;
    KelvanePreset presetFromParameters (const juce::String& name) const;
    void storeUserPresetChange (const kelvane::PresetChange& change);
    void showUserPresets (std::vector<KelvanePreset> presets);
    kelvane::UserPresetsSeen lookAtPresetFile();
    bool tellAboutPresetFile (const kelvane::UserPresetsSeen& seen);

    // One complete host gesture: begin, set, end.
    void setParameter (const juce::String& id, float normalisedValue);
    void setParameterToValue (const juce::String& id, float plainValue);

    // The parameters' live values, looked up once: each read in the 30 Hz mirror is one atomic load.
    using Live = kelvane::parameters::Parameter;
    float rawValue (Live which) const;

    Kelvane2AudioProcessor& processorRef;
    std::array<const std::atomic<float>*, kelvane::ids::all.size()> liveValues {};
    std::array<float, kelvane::ids::all.size()> defaultValues {};
    KelvaneUI ui;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    std::vector<KelvanePreset> factoryPresets;
    std::vector<KelvanePreset> userPresets;
    // Saves and deletes that the file could not take yet: the list shows them, and each later
    // change tries to write them again, applied to the file as it is then.
    std::vector<kelvane::PresetChange> unsavedChanges;
    juce::String lastProblemTold; // a file that stays unreadable is reported once per window
    // The presets file as this window last read it whole: a menu that opens on the same file
    // reads nothing, which a list of many thousands of presets would feel.
    std::optional<kelvane::files::FileStamp> presetFileRead;
    int windowScale = 0;
    bool showTooltips = false;
    float hostScale = 1.0f;
    // Asked of the X server only where it is used: no other format applies it.
    const float desktopScale = processor.wrapperType == juce::AudioProcessor::wrapperType_LV2
                                       || processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
                                   ? kelvane::desktop::userScale()
                                   : 1.0f;
    std::unique_ptr<kelvane::desktop::NativeWindow> nativeWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kelvane2AudioProcessorEditor)
};
