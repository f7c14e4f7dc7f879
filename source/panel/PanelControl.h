#pragma once

// Identifiers of the panel's controls: what hit-testing reports and what indexes the tooltips.
namespace PanelControl
{
enum : int
{
    none = 0,
    ventSlider = 1,
    cutSlider = 2,
    onOffLamp = 3,
    modeLow = 4,
    modeMed = 5,
    modeHigh = 6,
    fan = 10,
    windowSize = 11,
    panelButton = 12,
    eqCurve = 17,
    tooltipsOption = 18,
    dangerLabel = 19,
    sparkLamp = 20,
    autoGainSwitch = 21,
    highQualityOption = 22,
};
} // namespace PanelControl
