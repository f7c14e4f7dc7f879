#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>

// The mist's blobs are translucent ellipses of a few sizes and alphas in one colour, drawn anew
// on every frame. Each size and colour is filled once into a small transparent image and blended
// from there: the image holds exactly the pixels the fill would blend, so a blob costs one image
// blend instead of a path, its scan tables and the blend. A blob lands on the nearest whole
// screen pixel.
namespace kelvane
{
class BlobSprites
{
public:
    // An ellipse `width` by `height` centred on `centre` in g's coordinates, filled with `colour`.
    void fill (juce::Graphics& g, juce::Point<float> centre, float width, float height, juce::Colour colour);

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

    std::map<Key, Sprite> sprites;
};
} // namespace kelvane
