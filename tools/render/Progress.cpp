/*
 * Draws a single, repeatedly overwritten status line on stderr and words the closing speed
 * message. update can be called often, since it returns early unless stderr is a terminal, the
 * total is positive and enough time has passed since the start and since the last drawing. The
 * destructor erases the line only if one was drawn.
 */
#include "Progress.h"

#include <cstdio>
#include <unistd.h>

namespace kelvane::render
{
namespace
{
constexpr double firstDrawAfterMs = 300.0; // short files finish before a bar would help
constexpr double redrawEveryMs = 100.0;
constexpr int barWidth = 30;
} // namespace

Progress::Progress (juce::String l, juce::int64 totalFrames)
    : label (std::move (l)), total (totalFrames), onTerminal (::isatty (STDERR_FILENO) != 0),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

Progress::~Progress()
{
    if (drawn)
        std::fprintf (stderr, "\r\033[K"); // leaves the line to the closing message
}

void Progress::update (juce::int64 framesDone)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (! onTerminal || total <= 0 || now - startMs < firstDrawAfterMs || now - lastDrawMs < redrawEveryMs)
        return;

    lastDrawMs = now;
    drawn = true;
    const auto fraction = juce::jlimit (0.0, 1.0, (double) framesDone / (double) total);
    // Rounds down: a quarter done gives 7.5, so 7 marks and 23 dashes.
    const auto filled = (int) (fraction * barWidth);
    const auto bar = juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled);
    std::fprintf (stderr, "\r%s [%s] %3d%%", label.toRawUTF8(), bar.toRawUTF8(), (int) (fraction * 100.0));
    std::fflush (stderr);
}

juce::String speedSummary (double audioSeconds, double wallSeconds)
{
    // A wall time of zero gives speed 0, which is worded as instant instead of dividing by zero.
    const auto speed = wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0;
    return juce::String (audioSeconds, 1) + " s of audio in " + juce::String (wallSeconds, 2) + " s, "
           + (speed > 0.0 ? (speed < 10.0 ? juce::String (speed, 1) : juce::String (juce::roundToInt (speed))) + "x real time"
                          : juce::String ("instant"));
}
} // namespace kelvane::render
