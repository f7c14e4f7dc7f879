#include "ResponseExport.h"

#include "../common/PendingFile.h"
#include "engine/CurveMath.h"
#include "engine/KelvaneDSP.h"
#include "panel/KelvaneUI.h"
#include "shared/UnitTerms.h"
#include "shared/ParameterIds.h"

namespace kelvane::render
{
namespace
{
// What the curve depends on, read back from the processor so that states, presets and flags
// arrive exactly as the panel would mirror them.
struct CurveSettings
{
    int speed = 0, mode = 0;
    float duct = 0.0f, mix = 1.0f;
    bool darkTheme = false;
};

CurveSettings curveSettingsOf (const UnitSetup& setup)
{
    Kelvane2AudioProcessor processor;
    setup.applyTo (processor);
    auto value = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };

    CurveSettings c;
    c.speed = (int) value (kelvane::ids::speed);
    c.mode = juce::jlimit (0, unit::numModes - 1, juce::roundToInt (value (kelvane::ids::mode)));
    c.duct = value (kelvane::ids::shape);
    c.mix = value (kelvane::ids::vent);
    c.darkTheme = juce::roundToInt (value (kelvane::ids::theme)) == 1;
    return c;
}

std::array<double, curve::numPoints> magnitudes (KelvaneDSP& engine, const CurveSettings& c)
{
    const auto freqs = curve::frequencies();
    std::array<double, curve::numPoints> mags {};
    engine.getMagnitudesForParams (c.speed, c.mode, c.duct, freqs.data(), mags.data(), curve::numPoints);
    return mags;
}

// Above half the rate a digital filter's response only mirrors what lies below, so the export
// stops there.
double nyquistOf (double sampleRate) { return sampleRate / 2.0; }

bool writeCsv (const juce::File& target, KelvaneDSP& engine, const CurveSettings& c, double sampleRate, juce::String& error)
{
    const auto freqs = curve::frequencies();
    const auto mags = magnitudes (engine, c);
    juce::String csv = "frequency_hz,magnitude_db\n";

    for (size_t i = 0; i < freqs.size() && freqs[i] <= nyquistOf (sampleRate); ++i)
        csv << juce::String (freqs[i], 3) << "," << juce::String (curve::blendedDb (mags[i], c.mix), 4) << "\n";

    return output::writeWhole (target, [&csv] (juce::OutputStream& out) { return out.writeText (csv, false, false, "\n"); },
                               error);
}

// The curve box at the size it has in the large window, drawn at twice the pixels for print.
constexpr int boxWidth = 480, boxHeight = 270, pixelScale = 2;
constexpr float boxMargin = 8.0f;
const juce::Colour displayGlass { 0xFF111318 };

// Where a frequency lies across the curve box, on the panel's log axis.
float xForHz (juce::Rectangle<float> box, double hz)
{
    return box.getX() + box.getWidth() * (float) (std::log10 (hz / curve::lowestHz) / curve::decadesShown);
}

juce::Image drawCurve (KelvaneDSP& engine, const CurveSettings& c, double sampleRate)
{
    KelvaneUI panel;
    panel.stopTimer();
    panel.speed = c.speed;
    panel.mode = c.mode;
    panel.cut = c.duct;
    panel.vent = c.mix;
    panel.isDarkTheme = c.darkTheme;
    panel.dangerMode = unit::isDanger (c.speed, c.mode);
    panel.getVentMix = [mix = c.mix] { return mix; };
    // The panel smooths each point with its neighbours: the points above half the rate hold the
    // last one below it, so the mirrored part cannot bend the end of the curve that is drawn.
    panel.computeResponse = [&engine, nyquist = nyquistOf (sampleRate)] (const double* freqs, double* mags, int count,
                                                                         int speed, int mode, float cut) {
        engine.getMagnitudesForParams (speed, mode, cut, freqs, mags, count);
        for (int i = 1; i < count; ++i)
            if (freqs[i] > nyquist)
                mags[i] = mags[i - 1];
    };

    juce::Image image (juce::Image::ARGB, boxWidth * pixelScale, boxHeight * pixelScale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) pixelScale));
    g.fillAll (displayGlass);
    const auto box = juce::Rectangle<float> (0.0f, 0.0f, (float) boxWidth, (float) boxHeight).reduced (boxMargin);
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, juce::jmin ((float) boxWidth, xForHz (box, nyquistOf (sampleRate))),
                                                (float) boxHeight)
                            .getSmallestIntegerContainer());
    panel.drawEQCurve (g, box, panel.servicePanelAccent());
    return image;
}

bool writePng (const juce::File& target, KelvaneDSP& engine, const CurveSettings& c, double sampleRate, juce::String& error)
{
    const auto image = drawCurve (engine, c, sampleRate);
    return output::writeWhole (target, [&image] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); },
                               error);
}
} // namespace

bool isResponseFile (const juce::File& file)
{
    return file.hasFileExtension ("csv") || file.hasFileExtension ("png");
}

bool writeResponse (const juce::File& target, const UnitSetup& setup, double sampleRate, juce::String& error)
{
    KelvaneDSP engine;
    engine.prepare (sampleRate, 512, 2);
    const auto settings = curveSettingsOf (setup);

    return target.hasFileExtension ("png") ? writePng (target, engine, settings, sampleRate, error)
                                           : writeCsv (target, engine, settings, sampleRate, error);
}
} // namespace kelvane::render
