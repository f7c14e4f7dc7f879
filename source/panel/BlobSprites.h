#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

// The mist's blobs are translucent ellipses of a few sizes and alphas in one colour, drawn anew
// on every frame. Each size and colour is filled once into a small transparent image and blended
// from there: the image holds exactly the pixels the fill would blend, so a blob costs one image
// blend instead of a path, its scan tables and the blend. A blob lands on the nearest whole
// screen pixel.
//
// A frame's blobs are placed between beginLayer and endLayer, then blended in the order placed:
// by the framework onto a Graphics, or straight into the pixels of an opaque picture with the
// framework's own arithmetic, eight bytes at a time, so both give the same pixels. The second
// keeps one coverage table per size and takes each blob's alpha as it comes: the mist's alphas
// change on every frame, and a sprite per alpha would be filled anew each time.
namespace kelvane
{
// The pixels of an opaque RGB picture, and where they sit: pixel (0, 0) shows the screen pixel
// `origin`. `keep` is told, before anything is blended, which pixels are about to change.
struct PixelCanvas
{
    juce::Image::BitmapData& pixels;
    float scale; // screen pixels per pixel of the unit
    juce::Point<int> origin;
    std::function<void (juce::Rectangle<int>)> keep;
};

class BlobSprites
{
public:
    // Starts a frame's blobs, at `scale` screen pixels per pixel of the unit.
    void beginLayer (float scale);

    // An ellipse `width` by `height` centred on `centre` in the unit's coordinates, filled with `colour`.
    void fill (juce::Point<float> centre, float width, float height, juce::Colour colour);

    // The blobs placed since beginLayer, each blended by the framework, in g's coordinates (which
    // must be `scale` screen pixels per pixel of the unit).
    void endLayer (juce::Graphics& g);

    // The same blobs blended into the canvas's pixels; what falls outside them is left out.
    void endLayer (PixelCanvas& canvas);

    // Forgets the sprites not used since the last call: the cache holds one frame's blobs, however
    // sizes and alphas wander while the fan or the vent moves.
    void endFrame();

    // What the cache holds: sprites for the framework, coverage tables for the pixels.
    size_t spriteCount() const { return sprites.size(); }
    size_t shapeCount() const { return shapes.size(); }

private:
    // Width and height in screen pixels, and the colour with its alpha.
    using Key = std::tuple<int, int, juce::uint32>;

    // The ellipse filled once into a transparent image: what the framework blends.
    struct Sprite
    {
        juce::Image image;
        bool used = false;
    };

    // The ellipse of one size as the framework covers its pixels: for each byte of an RGB picture,
    // the weight (0 to 256) by which a fill's premultiplied colour and alpha are scaled there.
    struct Shape
    {
        std::vector<juce::uint16> weights;
        std::vector<juce::Range<int>> covered; // the pixels of each row the ellipse touches
        int rowBytes = 0;
        bool used = false;
    };

    const juce::Image& spriteFor (const Key& key);
    const Shape& shapeFor (int width, int height);

    // A blob waiting to be blended: its size, colour and top-left in screen pixels.
    struct Placed
    {
        Key key;
        juce::Point<int> at;
    };

    std::map<Key, Sprite> sprites;
    std::map<std::pair<int, int>, Shape> shapes;
    float layerScale = 1.0f;
    std::vector<Placed> placed;
};
} // namespace kelvane
