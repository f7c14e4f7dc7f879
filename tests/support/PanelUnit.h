#pragma once

#include "panel/KelvaneUI.h"

// The panel alone, without an editor or a processor, in a state set member by member.
constexpr int low = 0, med = 1, high = 2, spark = 3;
constexpr int light = 0, dark = 1, retro = 2;

struct Unit
{
    explicit Unit (bool large = false)
    {
        ui.stopTimer(); // tests drive the clock
        ui.scaleIndex = large ? 1 : 0;
        ui.setSize (large ? 700 : 560, large ? 525 : 420);
        ui.isOn = true;
    }

    // Danger mode follows from HIGH past 99, as the editor's mirror works it out. Vent 0 and
    // speed 0 keep the unit still.
    Unit& set (int theme, int mode, int speed, float vent = 0.0f, bool on = true)
    {
        ui.isDarkTheme = theme == dark;
        ui.isRetroTheme = theme == retro;
        ui.mode = mode;
        ui.speed = speed;
        ui.dangerMode = mode == high && speed > 99;
        ui.vent = vent;
        ui.isOn = on;
        return *this;
    }

    // With or without the still picture, at `scale` screen pixels per point.
    juce::Image paint (bool cached = true, float scale = 1.0f)
    {
        ui.cacheStillParts = cached;
        return ui.createComponentSnapshot (ui.getLocalBounds(), true, scale);
    }

    // Every mist particle at one place, so a test knows where mist would show.
    void gatherMist (float x, float y)
    {
        for (auto& p : ui.mistParticles)
            p = { x, y, 0.3f, 1.0f, 0.0f };
    }

    KelvaneUI ui;
};
