// The still picture kept between frames: a frame drawn from it matches one drawn shape by shape,
// it is drawn again exactly when something it shows changes, and never while the unit only animates.
#include <gtest/gtest.h>

#include "../support/PanelUnit.h"

#include <functional>

namespace
{
struct State
{
    const char* name;
    int theme, mode, speed;
    float vent;
    bool on = true, panelOpen = false;
};

// A unit in one of the states below, in the Large window unless a test says otherwise.
struct StillUnit : Unit
{
    explicit StillUnit (const State& s, bool large = true) : Unit (large)
    {
        set (s.theme, s.mode, s.speed, s.vent, s.on);
        ui.cut = 0.3f;
        ui.servicePanelOpen = s.panelOpen;
    }
};

// The largest difference of any channel of any pixel.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    EXPECT_EQ (a.getBounds(), b.getBounds());
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }
    }

    return largest;
}

template <typename... Members>
void copyMembers (KelvaneUI& to, const KelvaneUI& from, Members... members)
{
    ((to.*members = from.*members), ...);
}

// Each look in a state where it does not tremble (below the speeds that shake it, or with the vent
// shut) but its moving parts show: mist, sparks, the pulsing and blinking readouts, the danger pulse.
const State stillUnits[] = {
    { "light, mist", light, med, 60, 1.0f },
    { "dark, mist and glow", dark, med, 60, 0.8f },
    { "retro, mist", retro, med, 60, 1.0f },
    { "light, HIGH 95, pulsing readout", light, high, 95, 0.0f },
    { "danger, blinking readout and pulse", dark, high, 150, 0.0f },
    { "spark, sparks and glow", dark, spark, 60, 1.0f },
    { "off", light, med, 60, 1.0f, false },
    { "service panel", dark, med, 60, 1.0f, true, true },
    { "danger, service panel", light, high, 120, 0.0f, true, true },
};
} // namespace

TEST (StillLayer, FrameMatchesDrawingEveryShape)
{
    // Frame after frame from one picture: what a frame's mist covered is put back before the next.
    for (const auto& s : stillUnits)
    {
        StillUnit unit (s);
        for (const auto time : { 0.0f, 1.3f, 2.45f, 0.0f })
        {
            unit.ui.animTime = time;
            ASSERT_EQ (unit.ui.shakeOffset(), juce::Point<float>()) << s.name;
            EXPECT_EQ (largestDifference (unit.paint (true), unit.paint (false)), 0) << s.name << " at " << time;
        }
    }
}

TEST (StillLayer, DenseDisplaysGetAnImageOfTheirOwnResolution)
{
    for (const auto& s : { stillUnits[1], stillUnits[4], stillUnits[5] })
    {
        StillUnit unit (s, false);
        unit.ui.animTime = 0.7f;
        const auto dense = unit.paint (true, 2.0f);
        EXPECT_EQ (dense.getWidth(), 1120);
        EXPECT_EQ (largestDifference (dense, unit.paint (false, 2.0f)), 0) << s.name;

        // Back on a plain display the image is drawn again at that resolution.
        const auto drawn = unit.ui.stillLayer.timesDrawn();
        EXPECT_EQ (largestDifference (unit.paint (true), unit.paint (false)), 0) << s.name;
        EXPECT_EQ (unit.ui.stillLayer.timesDrawn(), drawn + 1) << s.name;
    }
}

TEST (StillLayer, WindowsWithoutRoomForTheUnitMatchToo)
{
    // A title line and a body with no height, or next to none. (In a squashed body the pieces pile
    // onto each other, and the moving ones end up on top of those drawn after them.)
    const juce::Point<int> sizes[] = { { 560, 24 }, { 560, 40 }, { 700, 36 } };

    for (const auto size : sizes)
    {
        for (const auto& s : { stillUnits[0], stillUnits[4], stillUnits[7] })
        {
            StillUnit unit (s);
            unit.ui.setSize (size.x, size.y);
            EXPECT_EQ (largestDifference (unit.paint (true), unit.paint (false)), 0) << s.name << " at " << size.toString();
        }
    }
}

TEST (StillLayer, TremblingFrameIsTheStillFrameMovedByAFraction)
{
    // The image is moved by the vibration as a whole: edges soften by a fraction of a pixel
    // where drawing every shape would place each one a fraction of a pixel over.
    for (const auto& s : { State { "light HIGH 99", light, high, 99, 1.0f }, State { "danger", light, high, 166, 1.0f } })
    {
        StillUnit unit (s);
        unit.ui.animTime = 0.1f;
        const auto shake = unit.ui.shakeOffset();
        ASSERT_GT (std::abs (shake.x) + std::abs (shake.y), 0.05f) << s.name;
        ASSERT_LT (std::abs (shake.x) + std::abs (shake.y), 1.0f) << s.name;

        const auto cached = unit.paint (true), direct = unit.paint (false);
        long total = 0;
        for (int y = 0; y < cached.getHeight(); ++y)
            for (int x = 0; x < cached.getWidth(); ++x)
                total += std::abs (cached.getPixelAt (x, y).getBrightness() - direct.getPixelAt (x, y).getBrightness())
                       > 0.1f;

        // Only a thin seam along hard edges and text differs by more than a tenth.
        EXPECT_LT (total, cached.getWidth() * cached.getHeight() / 100) << s.name;
    }
}

TEST (StillLayer, DrawnAgainOnlyWhenSomethingItShowsChanges)
{
    const State start { "dark MED 60", dark, med, 60, 0.5f };
    StillUnit unit (start);
    auto& ui = unit.ui;
    unit.paint();
    const auto first = ui.stillLayer.timesDrawn();

    // The clock alone moves the mist, sparks and readouts, not the still picture.
    for (int frame = 0; frame < 5; ++frame)
    {
        ui.animTime += 0.1f;
        unit.paint();
    }
    EXPECT_EQ (ui.stillLayer.timesDrawn(), first);

    struct Change
    {
        const char* name;
        std::function<void (KelvaneUI&)> apply;
    };

    const Change changes[] = {
        { "theme", [] (KelvaneUI& u) { u.isDarkTheme = false; } },
        { "retro theme", [] (KelvaneUI& u) { u.isRetroTheme = true; } },
        { "mode", [] (KelvaneUI& u) { u.mode = high; } },
        { "speed", [] (KelvaneUI& u) { u.speed = 99; } },
        { "danger", [] (KelvaneUI& u) { u.speed = 130; u.dangerMode = true; } },
        { "auto-gain", [] (KelvaneUI& u) { u.dangerAutoGain = true; } },
        { "vent", [] (KelvaneUI& u) { u.vent = 0.25f; } },
        { "duct", [] (KelvaneUI& u) { u.cut = 0.8f; } },
        { "service panel", [] (KelvaneUI& u) { u.servicePanelOpen = true; } },
        { "switched off", [] (KelvaneUI& u) { u.isOn = false; } },
        { "window size", [] (KelvaneUI& u) { u.setSize (560, 420); } },
        { "size label", [] (KelvaneUI& u) { u.scaleIndex = 0; } },
        { "spark", [] (KelvaneUI& u) { u.isOn = true; u.dangerMode = false; u.speed = 40; u.mode = spark; } },
    };

    for (const auto& change : changes)
    {
        const auto before = ui.stillLayer.timesDrawn();
        change.apply (ui);
        ui.animTime += 0.1f;
        const auto frame = unit.paint();
        EXPECT_EQ (ui.stillLayer.timesDrawn(), before + 1) << change.name;

        // The same state in a panel that never drew anything else, with the same mist.
        StillUnit fresh (start);
        fresh.ui.setSize (ui.getWidth(), ui.getHeight());
        copyMembers (fresh.ui, ui, &KelvaneUI::mistParticles, &KelvaneUI::isDarkTheme, &KelvaneUI::isRetroTheme,
                     &KelvaneUI::mode, &KelvaneUI::speed, &KelvaneUI::dangerMode, &KelvaneUI::dangerAutoGain,
                     &KelvaneUI::vent, &KelvaneUI::cut, &KelvaneUI::isOn, &KelvaneUI::servicePanelOpen,
                     &KelvaneUI::scaleIndex, &KelvaneUI::animTime);
        EXPECT_EQ (largestDifference (frame, fresh.paint()), 0) << "after " << change.name;

        // And the next frames reuse it.
        unit.paint();
        EXPECT_EQ (ui.stillLayer.timesDrawn(), before + 1) << change.name;
    }
}

TEST (StillLayer, ControlsStayWhereTheStillPictureDrewThem)
{
    // Presses read the rectangles the looks recorded when the picture was drawn; frames that reuse
    // it leave them in place.
    StillUnit unit ({ "light LOW 40", light, low, 40, 0.5f });
    auto& ui = unit.ui;
    unit.paint();
    const auto fan = ui.fanArea;
    const auto vent = ui.ventSliderArea;
    const auto lowKey = ui.modeButtonAreas[0];

    ui.animTime += 0.5f;
    unit.paint();
    EXPECT_EQ (ui.fanArea, fan);
    EXPECT_EQ (ui.ventSliderArea, vent);
    EXPECT_EQ (ui.getControlAt (lowKey.getCentre(), lowKey.getCentre()), PanelControl::modeLow);
    EXPECT_EQ (ui.getControlAt (vent.getCentre(), vent.getCentre()), PanelControl::ventSlider);
}
