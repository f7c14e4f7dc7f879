#include "engine/KelvaneDSP.h"

#include <algorithm>

using namespace kelvane;

namespace
{
struct CurveStages
{
    const double* frequencies;
    double* magnitudes;
    int count;
    double rate;

    void multiplyIn (juce::dsp::IIR::Coefficients<float>& set, const design::Biquad& biquad) const
    {
        set = biquad;
        double scratch[KelvaneDSP::maxCurvePoints];
        set.getMagnitudeForFrequencyArray (frequencies, scratch, (size_t) count, rate);

        for (int i = 0; i < count; ++i)
            magnitudes[i] *= scratch[i];
    }

    // A stage the audio runs in double precision, shown from the same double design.
    void multiplyIn (const design::PreciseBiquad& biquad) const
    {
        for (int i = 0; i < count; ++i)
            magnitudes[i] *= design::magnitudeOf (biquad, frequencies[i], rate);
    }
};
} // namespace

void KelvaneDSP::getMagnitudesForParams (int speed, int mode, float shape, const double* frequencies,
                                         double* magnitudes, int count) const
{
    speed = design::clampSpeed (speed);
    mode = design::clampMode (mode);
    shape = design::clampShape (shape);

    if (count <= 0)
        return;

    const auto rate = curveSampleRate.load();
    const CurveStages stages { frequencies, magnitudes, std::min (count, maxCurvePoints), rate };
    const auto duct = design::makeBell (rate, design::ductBell (shape));
    std::fill (magnitudes, magnitudes + stages.count, 1.0);

    switch (design::regimeFor (speed, mode))
    {
        case design::Regime::danger:
        {
            // What reaches the saturator: band and pre-shaper tone, no duct bell.
            if (shape > design::dangerBandMinShape)
            {
                const auto band = design::dangerBand (shape, rate);
                if (design::dangerHighPassesNeedDouble (rate))
                    stages.multiplyIn (design::makePreciseHighPass (rate, band.loHz, design::q7071));
                else
                    stages.multiplyIn (*curveBandHighPass, design::makeHighPass (rate, band.loHz, design::q7071));
                stages.multiplyIn (*curveBandLowPass, design::makeLowPass (rate, band.hiHz, design::q7071));
            }

            const auto tone = design::dangerTone (speed);
            stages.multiplyIn (*curveDangerLowShelf, design::makeLowShelf (rate, tone.lowShelf));
            stages.multiplyIn (*curveDangerMidPeak, design::makeBell (rate, tone.midPeak));
            break;
        }

        case design::Regime::spark:
        {
            // The lift for quiet material (envelope at rest), high band added by magnitude.
            *curveSparkHighPass = design::makeHighPass (rate, design::sparkHighPassHz, design::sparkHighPassQ);
            double highBand[maxCurvePoints];
            curveSparkHighPass->getMagnitudeForFrequencyArray (frequencies, highBand, (size_t) stages.count, rate);
            const auto intensity = (double) design::sparkIntensity (speed);

            for (int i = 0; i < stages.count; ++i)
                magnitudes[i] = 1.0 + intensity * highBand[i];

            stages.multiplyIn (*curveDuct, duct);
            break;
        }

        case design::Regime::plain:
        {
            const auto biquads = design::makePlainBiquads (rate, design::plainDesign (speed, mode));
            stages.multiplyIn (*curveShelf, biquads.shelf);
            stages.multiplyIn (*curvePeak, biquads.peak);
            stages.multiplyIn (*curveDip, biquads.cut);
            stages.multiplyIn (*curveDuct, duct);
            stages.multiplyIn (*curveLowPass, biquads.lowPass);
            break;
        }
    }
}
