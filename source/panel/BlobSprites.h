#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>
#include <vector>

// The mist's blobs are translucent ellipses of a few sizes and alphas in one colour, drawn anew
// on every frame. Each size and colour is filled once into a small transparent image and blended
// from there: the image holds exactly the pixels the fill would blend, so a blob costs one image
// blend instead of a path, its scan tables and the blend. A blob lands on the nearest whole
// screen pixel.
//
// Between beginLayer and endLayer the blobs are blended into one transparent picture instead,
// four pixels at a time, and that picture onto the screen once: the mist's blobs overlap several
// times over, which on a dense screen would cost more than the rest of the frame.
namespace kelvane
{
class BlobSprites
{
public:
    // An ellipse `width` by `height` centred on `centre` in g's coordinates, filled with `colour`.
    void fill (juce::Graphics& g, juce::Point<float> centre, float width, float height, juce::Colour colour);

    void beginLayer();
    void endLayer (juce::Graphics& g);

    // Forgets the sprites not used since the last call: the cache holds one frame's blobs, however
    // sizes and alphas wander while the fan or the vent moves.
    void endFrame();

    size_t spriteCount() const { return sprites.size(); }

private:
    struct Sprite
    {
        juce::Image image;
        bool used = false;
    };

    // Width and height in screen pixels, and the colour with its alpha.
    using Key = std::tuple<int, int, juce::uint32>;

    const juce::Image& spriteFor (const Key& key);

    // A sprite waiting for the layer, at its top-left in screen pixels of g's coordinates.
    struct Placed
    {
        const juce::Image* image;
        juce::Point<int> at;
    };

    std::map<Key, Sprite> sprites;
    bool layering = false;
    float layerScale = 1.0f;
    std::vector<Placed> placed;
    juce::Image layer;
};
} // namespace kelvane
