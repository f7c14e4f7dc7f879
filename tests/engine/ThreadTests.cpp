// A host may prepare the engine on its own thread while the panel asks for a curve: the two share
// only an atomic copy of the rate. Run under ThreadSanitizer to see that nothing else is shared.
#include <gtest/gtest.h>

#include "engine/KelvaneDSP.h"

#include <atomic>
#include <cmath>
#include <thread>

TEST (EngineThreads, PrepareOverlappingCurveRequests)
{
    KelvaneDSP dsp;
    dsp.prepare (48000.0, 512, 2);
    std::atomic<bool> stop { false };
    std::atomic<int> badCurves { 0 };

    std::thread host ([&] {
        for (int i = 0; i < 400; ++i)
            dsp.prepare (i % 2 ? 44100.0 : 96000.0, 256 + i % 3, 2);
        stop = true;
    });

    double freqs[256], mags[256];
    for (int i = 0; i < 256; ++i)
        freqs[i] = 20.0 * std::pow (1000.0, i / 255.0);

    while (! stop)
    {
        dsp.getMagnitudesForParams (99, 2, 0.3f, freqs, mags, 256);
        for (double m : mags)
            if (! std::isfinite (m) || m <= 0.0 || m > 10.0)
                ++badCurves;
    }

    host.join();
    EXPECT_EQ (badCurves.load(), 0);
}
