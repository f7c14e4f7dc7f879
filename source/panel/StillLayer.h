#pragma once

#include "panel/BlobSprites.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <tuple>
#include <vector>

// The panel's picture split in two: what only changes when a value, the size or the look changes is
// drawn once into an opaque image; the parts that move with the animation clock, or show live data,
// are recorded while that image is drawn and drawn over it on every frame. A frame then costs one
// image copy plus the moving parts, instead of every gradient and shape of the unit. A moving part
// that blends straight into pixels (the mist) is drawn into the image itself before it is shown,
// and what it covered is put back before the next frame: the framework then copies one opaque
// picture instead of blending a translucent one over it.
namespace kelvane
{
// Everything the still parts are drawn from besides the size: a change in any of them redraws the image.
// `fields` is the one list of them: the key is read from the panel and compared through it.
struct StillKey
{
    bool isOn = false, dangerMode = false, dangerAutoGain = false, servicePanelOpen = false;
    bool isDarkTheme = false, isRetroTheme = false;
    int mode = 0, speed = 0, scaleIndex = 0;
    float vent = 0.0f, cut = 0.0f;

    template <typename State>
    static auto fields (State& s)
    {
        return std::tie (s.isOn, s.dangerMode, s.dangerAutoGain, s.servicePanelOpen, s.isDarkTheme, s.isRetroTheme,
                         s.mode, s.speed, s.scaleIndex, s.vent, s.cut);
    }

    // The key of anything that has these members under these names: the panel.
    template <typename State>
    static StillKey of (const State& state)
    {
        StillKey key;
        fields (key) = fields (state);
        return key;
    }

    bool operator== (const StillKey& o) const { return fields (*this) == fields (o); }
    bool operator!= (const StillKey& o) const { return ! (*this == o); }
};

class StillLayer
{
public:
    using Part = std::function<void (juce::Graphics&)>;
    using PixelPart = std::function<void (PixelCanvas&)>;

    // Draws the image anew with `drawStill` unless it was drawn for this key, size and pixel scale;
    // while `drawStill` runs, parts handed to `drawEveryFrame` are recorded instead of drawn.
    // `drawStill` must cover every pixel of `area`, and a little beyond, with an opaque fill first:
    // the image has no transparency.
    void update (const StillKey& key, juce::Rectangle<int> area, float pixelScale, const Part& drawStill);

    // The image moved by `offset` (which may be a fraction of a pixel: the unit trembles by less
    // than one), drawn into a context that is not moved itself. It covers the whole area, so what
    // was there before is gone.
    void drawImage (juce::Graphics& g, juce::Point<float> offset);

    // A part drawn into the image's pixels on every frame, under the parts drawn over the image:
    // recorded while the image is being drawn; `onScreen` is drawn at once otherwise.
    void drawIntoImageEveryFrame (juce::Graphics& g, PixelPart part, const Part& onScreen);

    // The recorded parts, in the order they were recorded.
    void drawParts (juce::Graphics& g) const;

    // A part that must be drawn on every frame: recorded while the image is being drawn, drawn at
    // once otherwise (when the caller draws without the image).
    void drawEveryFrame (juce::Graphics& g, Part part);

    // Forgets the image, so the next update draws it whatever the key.
    void invalidate() { valid = false; }

    // How many times the image has been drawn: the cache is only worth having if this stays put
    // while the unit merely animates.
    int timesDrawn() const { return drawCount; }

private:
    // The pixels under one pixel part's last drawing, to be put back before the next.
    struct Kept
    {
        juce::Rectangle<int> area;
        std::vector<juce::uint8> bytes;
    };

    void drawPixelParts();
    void keep (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area);
    void putBackWhatPartsCovered();

    juce::Image image, moved;
    std::vector<Part> everyFrame;
    std::vector<PixelPart> everyFramePixels;
    std::vector<Kept> kept;
    size_t keptCount = 0;
    StillKey drawnFor;
    juce::Rectangle<int> drawnArea;
    float drawnScale = 0.0f;
    bool valid = false, recording = false;
    int drawCount = 0;
};
} // namespace kelvane
