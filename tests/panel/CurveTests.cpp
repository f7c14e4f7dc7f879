// The service panel's response curve: its flat cases, its clipping and its cache.
#include <gtest/gtest.h>

#include "panel/KelvaneUI.h"

namespace
{
struct CurvePanel
{
    CurvePanel()
    {
        ui.stopTimer();
        ui.setSize (560, 420);
    }

    // Draws the curve into a 200 x 100 box at (0, 0) and returns the line's heights at a few x.
    std::vector<float> draw()
    {
        juce::Image image (juce::Image::ARGB, 220, 120, true);
        juce::Graphics g (image);
        ui.drawEQCurve (g, { 0.0f, 0.0f, 200.0f, 100.0f }, juce::Colour (0xFF00CC33));

        std::vector<float> heights;
        for (float x : { 1.0f, 50.0f, 100.0f, 150.0f, 199.0f })
        {
            // Where the line path crosses this x: scan its flattened segments.
            juce::PathFlatteningIterator it (ui.curveCache.line);
            float y = -1.0f;
            while (it.next())
                if ((it.x1 <= x && x <= it.x2) || (it.x2 <= x && x <= it.x1))
                    y = it.y1 + (it.y2 - it.y1) * (it.x2 == it.x1 ? 0.0f : (x - it.x1) / (it.x2 - it.x1));
            heights.push_back (y);
        }
        return heights;
    }

    KelvaneUI ui;
};

// 0 dB sits at y = h (1 - 6 / 24) in a box of height h with +18 dB at the top.
constexpr float zeroDbY = 100.0f * (1.0f - 6.0f / 24.0f);
} // namespace

TEST (ServicePanelCurve, FlatWhenUnboundOrDry)
{
    CurvePanel unbound;
    unbound.ui.vent = 1.0f;
    for (auto y : unbound.draw())
        EXPECT_NEAR (y, zeroDbY, 0.01f);

    CurvePanel dry;
    dry.ui.getVentMix = [] { return 0.0f; };
    dry.ui.computeResponse = [] (const double*, double* mags, int count, int, int, float) {
        for (int i = 0; i < count; ++i)
            mags[i] = 5.0;
    };
    for (auto y : dry.draw())
        EXPECT_NEAR (y, zeroDbY, 0.01f);
}

TEST (ServicePanelCurve, LevelsClipAtTheEdgesAndDangerRaisesTheTop)
{
    struct Row { double magnitude; bool danger; float expectedY; };
    const Row rows[] = {
        { 100.0, false, 0.0f },                          // +40 dB rests on the top edge
        { 0.01, false, 100.0f },                         // -40 dB on the bottom edge
        { std::pow (10.0, 12.0 / 20.0), false, 100.0f * (1.0f - 18.0f / 24.0f) },
        { std::pow (10.0, 12.0 / 20.0), true, 100.0f * (1.0f - 18.0f / 30.0f) },
        { 100.0, true, 0.0f },
    };

    for (const auto& row : rows)
    {
        CurvePanel panel;
        panel.ui.dangerMode = row.danger;
        panel.ui.getVentMix = [] { return 1.0f; };
        panel.ui.computeResponse = [m = row.magnitude] (const double*, double* mags, int count, int, int, float) {
            for (int i = 0; i < count; ++i)
                mags[i] = m;
        };
        const auto heights = panel.draw();
        EXPECT_NEAR (heights[2], row.expectedY, 0.05f) << row.magnitude << (row.danger ? " danger" : "");
    }
}

TEST (ServicePanelCurve, RebuiltOnlyWhenItsKeyChanges)
{
    CurvePanel panel;
    float mix = 1.0f;
    int calls = 0;
    panel.ui.getVentMix = [&mix] { return mix; };
    panel.ui.computeResponse = [&calls] (const double*, double* mags, int count, int, int, float) {
        ++calls;
        for (int i = 0; i < count; ++i)
            mags[i] = 2.0;
    };

    struct Step { const char* change; std::function<void()> apply; bool rebuilds; };
    auto& ui = panel.ui;
    const Step steps[] = {
        { "first draw", [] {}, true },
        { "nothing", [] {}, false },
        { "cut by 0.00005", [&ui] { ui.cut += 0.00005f; }, false },
        { "cut by 0.01", [&ui] { ui.cut += 0.01f; }, true },
        { "mix by 0.0009", [&mix] { mix -= 0.0009f; }, false },
        { "mix by 0.01", [&mix] { mix -= 0.01f; }, true },
        { "speed", [&ui] { ui.speed = 40; }, true },
        { "mode", [&ui] { ui.mode = 2; }, true },
        { "danger flag", [&ui] { ui.dangerMode = true; }, true },
        { "vent member while bound", [&ui] { ui.vent = 0.2f; }, false },
    };

    for (const auto& step : steps)
    {
        const auto before = calls;
        step.apply();
        panel.draw();
        EXPECT_EQ (calls > before, step.rebuilds) << step.change;
    }
}
