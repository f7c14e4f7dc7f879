#include "ResponseExport.h"

#include "engine/KelvaneDSP.h"
#include "panel/CurveMath.h"

namespace kelvane::render
{
bool writeResponseCsv (const Options& options, juce::String& error)
{
    const auto& s = options.settings;
    KelvaneDSP engine;
    engine.prepare (options.responseRate, 512, 2);

    // Values take the parameters' own steps, as they would reach the engine from a host.
    const auto duct = (float) juce::roundToInt (s.duct.value_or (0.0f) * 100.0f) / 100.0f;
    const auto mix = (double) juce::roundToInt (s.vent.value_or (1.0f) * 100.0f) / 100.0;

    const auto freqs = curve::frequencies();
    std::array<double, curve::numPoints> mags {};
    engine.getMagnitudesForParams (s.speed.value_or (0), s.mode.value_or (0), duct, freqs.data(), mags.data(),
                                   curve::numPoints);

    juce::String csv = "frequency_hz,magnitude_db\n";

    for (size_t i = 0; i < freqs.size(); ++i)
        csv << juce::String (freqs[i], 3) << "," << juce::String (curve::blendedDb (mags[i], mix), 4) << "\n";

    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (options.responseCsv));
    juce::TemporaryFile temp (target);

    if (! temp.getFile().replaceWithText (csv, false, false, "\n") || ! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + target.getFullPathName();
        return false;
    }

    return true;
}
} // namespace kelvane::render
