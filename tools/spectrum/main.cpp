// kelvane-spectrum: a sine through the unit, and its spectrum drawn into a PNG: what the settings add
// to a pure tone, harmonics and whatever folded back from above Nyquist. Used for the README.
#include "../common/Arguments.h"
#include "../common/PendingFile.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace kelvane;

constexpr auto toolName = "kelvane-spectrum";

// 65536 samples make each bin rate / 65536 wide, about 0.73 Hz at 48000. A higher order gives
// finer bins but needs a longer render.
constexpr int fftOrder = 16, fftSize = 1 << fftOrder;
constexpr int width = 800, height = 360;
// The plot's vertical range. The strongest bin sits at 0 dB, so topDbc leaves 10 dB of space above
// it; floorDbc is also the lowest value spectrumDbc returns.
constexpr float floorDbc = -140.0f, topDbc = 10.0f;

juce::String usage()
{
    return "Usage: kelvane-spectrum [OPTION]... --sine HZ OUTPUT.png\n"
           "Plays a sine through Kelvane and draws the spectrum of what comes out, relative to the sine.\n"
           "\n"
           "Options:\n"
           "  --sine HZ             the sine's frequency\n"
           "  --rate R              sample rate (default 48000)\n"
           "  --level X             the sine's peak level, 0 to 1 (default 0.5)\n"
           "  --title TEXT          a caption at the top\n"
           "  --speed N, --mode M, --vent X, --duct X, --off, --auto-gain, --hq   as for kelvane-render\n"
           "  -h, --help            display this help and exit\n"
           "  -V, --version         output version information and exit";
}

struct Request
{
    juce::File output;
    // An hz of 0 means that --sine was not given, as parse accepts nothing below 1. The other two
    // defaults are repeated in the usage text.
    double hz = 0.0, rate = 48000.0, level = 0.5;
    juce::String title;
    offline::Settings settings;
    arguments::Request request = arguments::Request::run;
};

std::optional<Request> parse (const juce::StringArray& args, juce::String& error)
{
    Request r;
    juce::StringArray positional;
    arguments::Reader reader (args);

    for (; ! reader.done() && error.isEmpty(); reader.next())
    {
        const auto arg = reader.current();
        juce::String value;

        // Returns before the checks after the loop, so --help works without a sine or an output
        // file.
        if (reader.readRequest (r.request))
            return r;
        if (reader.readSetting (r.settings, error))
            continue;

        if (arg == "--sine" || arg == "--rate" || arg == "--level")
        {
            // Limits for each option on its own. The highest sine, 384000, is half the highest
            // rate; whether the sine suits the chosen rate is checked after the loop.
            const auto lo = arg == "--rate" ? 8000.0 : arg == "--level" ? 0.0 : 1.0;
            const auto hi = arg == "--rate" ? 768000.0 : arg == "--level" ? 1.0 : 384000.0;
            double number = 0.0;
            if (reader.value (value, error) && ! arguments::parseNumber (value, lo, hi, number))
                error = arg + " must be a number from " + juce::String (lo) + " to " + juce::String (hi) + ", not '" + value + "'";
            (arg == "--sine" ? r.hz : arg == "--rate" ? r.rate : r.level) = number;
        }
        else if (arg == "--title")
            reader.value (r.title, error);
        else
            reader.readPositional (positional, error);
    }

    // Each check from here on runs only if no error is set yet, so the first problem is the one
    // reported.
    if (error.isEmpty() && positional.size() != 1)
        error = "give one OUTPUT.png";
    if (error.isEmpty() && r.hz <= 0.0)
        error = "--sine HZ is needed";
    // Checked once all options are read, because --rate may follow --sine: "--sine 30000 --rate
    // 96000" is valid, while 30000 at the default 48000 is not.
    if (error.isEmpty() && r.hz >= r.rate / 2)
        error = "--sine must lie below half the rate";
    if (error.isNotEmpty())
        return {};

    r.output = arguments::pathArgument (positional[0]);
    return r;
}

// Half a second to settle, then one FFT's worth, through the processor as a host would run it.
std::vector<float> render (const Request& r)
{
    // At 48000 this is 24000 samples, which makes the buffer 89536 long with the FFT's 65536
    // added.
    const auto settle = (int) (r.rate / 2);
    juce::AudioBuffer<float> audio (1, settle + fftSize);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (float) (r.level * std::sin (juce::MathConstants<double>::twoPi * r.hz * i / r.rate)));

    Kelvane2AudioProcessor processor;
    // The settings go in before the render, which replaces the sine in audio with the unit's
    // output.
    offline::applySettings (processor, r.settings);
    offline::render (processor, audio, r.rate, 512);
    // Two pointers select the vector's range constructor, so the samples after the settling time
    // are copied out before audio is destroyed.
    return { audio.getReadPointer (0, settle), audio.getReadPointer (0, settle) + fftSize };
}

// Hann-windowed magnitudes in dB relative to the strongest bin (the sine).
std::vector<float> spectrumDbc (std::vector<float> samples)
{
    // The transform works in place and needs room for twice its size. The added half is zeros, and
    // the window below touches only the first half.
    samples.resize (2 * fftSize, 0.0f);
    // The window rises from 0 at the first sample to 1 at the middle. Without it, a sine that
    // falls between bins, such as 1000 Hz at 48000 (bin 1365.33), would spread over the plot and
    // hide weak harmonics.
    for (int i = 0; i < fftSize; ++i)
        samples[(size_t) i] *= (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / fftSize));

    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (samples.data());
    // Keeps bins 0 to 32768, from DC up to and including Nyquist. draw relies on this length.
    samples.resize (fftSize / 2 + 1);
    const auto peak = *std::max_element (samples.begin(), samples.end());

    // Dividing by the peak cancels the sine's level and the gain of the window and the FFT: a bin
    // at a thousandth of the peak becomes -60 dB.
    for (auto& m : samples)
        m = juce::Decibels::gainToDecibels (m / peak, floorDbc);
    return samples;
}

// Expects dbc as spectrumDbc returns it, fftSize / 2 + 1 values for the same rate as r, since bins
// are turned into frequencies with r.rate.
juce::Image draw (const Request& r, const std::vector<float>& dbc)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    // Spans x 56 to 780 and y 34 to 330. The margins hold the dB labels on the left, the title
    // above and the frequency labels below.
    const juce::Rectangle<float> plot (56.0f, 34.0f, width - 76.0f, height - 64.0f);
    const auto nyquist = r.rate / 2;
    // Logarithmic, from 20 Hz at the left edge to Nyquist at the right: with a rate of 48000, 1000
    // Hz lands near x = 455.
    const auto xFor = [&] (double hz) { return plot.getX() + plot.getWidth() * (float) (std::log (hz / 20.0) / std::log (nyquist / 20.0)); };
    const auto yFor = [&] (float db) { return plot.getY() + plot.getHeight() * (topDbc - db) / (topDbc - floorDbc); };

    g.fillAll (juce::Colour (0xff14161a));
    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 11.0f, juce::Font::plain));

    // Steps of 20 are exact in float, so the last line falls on -140 itself, the bottom of the
    // plot.
    for (auto db = 0.0f; db >= floorDbc; db -= 20.0f)
    {
        g.setColour (juce::Colour (db == 0.0f ? 0x50ffffffu : 0x22ffffffu));
        g.drawHorizontalLine ((int) yFor (db), plot.getX(), plot.getRight());
        g.setColour (juce::Colour (0xa0ffffffu));
        g.drawText (juce::String ((int) db), juce::Rectangle<float> (4.0f, yFor (db) - 7.0f, 46.0f, 14.0f),
                    juce::Justification::centredRight);
    }

    // A mark at or above Nyquist is left out, as xFor would put it on or past the right edge: at a
    // rate of 32000 there is no 20k line.
    for (const auto hz : { 100.0, 1000.0, 10000.0, 20000.0 })
        if (hz < nyquist)
        {
            g.setColour (juce::Colour (0x22ffffffu));
            g.drawVerticalLine ((int) xFor (hz), plot.getY(), plot.getBottom());
            g.setColour (juce::Colour (0xa0ffffffu));
            g.drawText (hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz),
                        juce::Rectangle<float> (xFor (hz) - 20.0f, plot.getBottom() + 4.0f, 40.0f, 14.0f),
                        juce::Justification::centred);
        }

    // Both texts use the label colour still set from the loops above.
    g.drawText ("dBc", juce::Rectangle<float> (4.0f, 8.0f, 46.0f, 14.0f), juce::Justification::centredRight);
    g.drawText (r.title, juce::Rectangle<float> (plot.getX(), 8.0f, plot.getWidth(), 16.0f), juce::Justification::centredLeft);

    // The loudest bin under each pixel column, so no narrow line is lost.
    juce::Path line;
    for (int px = 0; px < (int) plot.getWidth(); ++px)
    {
        // The inverse of xFor, giving the frequencies at the column's left and right edges.
        const auto loHz = 20.0 * std::pow (nyquist / 20.0, px / (double) plot.getWidth());
        const auto hiHz = 20.0 * std::pow (nyquist / 20.0, (px + 1) / (double) plot.getWidth());
        const auto lo = (size_t) juce::jlimit (1, fftSize / 2, (int) (loHz * fftSize / r.rate));
        // hi is exclusive and at least lo + 1, so max_element never gets an empty range. At 48000
        // the first column covers bin 27 alone, the last about 320 bins. The upper limit is the
        // length of dbc, and lo starts at 1 to skip DC.
        const auto hi = (size_t) juce::jlimit ((int) lo + 1, fftSize / 2 + 1, (int) (hiHz * fftSize / r.rate) + 1);
        const auto db = juce::jmax (floorDbc, *std::max_element (dbc.begin() + (long) lo, dbc.begin() + (long) hi));
        const juce::Point<float> p (plot.getX() + (float) px, yFor (db));
        px == 0 ? line.startNewSubPath (p) : line.lineTo (p);
    }

    g.setColour (juce::Colour (0xff38d9a9));
    g.strokePath (line, juce::PathStrokeType (1.2f));
    return image;
}

} // namespace

int main (int argc, char* argv[])
{
    output::removeUnfinishedOnInterrupt();
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    const auto request = parse (arguments::fromCommandLine (argc, argv), error);

    // One line, as from every tool; --help has the rest.
    if (! request)
        return arguments::fail (toolName, error + " (see --help)", arguments::exitUsage);

    // Has to precede the render: a request returned early for help may have neither a sine nor an
    // output file.
    if (request->request != arguments::Request::run)
        return arguments::answer (request->request, toolName, usage());

    const auto picture = draw (*request, spectrumDbc (render (*request)));

    // The lambda returns the PNG encoder's own success flag. It holds picture by reference, so
    // picture must outlive the call.
    if (! output::writeWhole (request->output,
                              [&picture] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (picture, out); },
                              error))
        return arguments::fail (toolName, error, arguments::exitFailure);

    std::cout << "wrote " << arguments::forTerminal (request->output.getFileName()) << std::endl;
    return 0;
}
