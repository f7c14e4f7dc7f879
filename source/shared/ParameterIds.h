#pragma once

#include <array>

// The host parameters' string ids, each written once. Hosts store them in projects and automation,
// so they never change; the user presets file names its values by them too. One quantity has four
// names: the host's "shape" (shown as "Duct") is the panel's DUCT slider, the engine's cut and the
// tools' --duct, the same value from 0 to 1.
namespace kelvane::ids
{
// The one table of the host parameters, in the host's order: each row gives the name in code and,
// spelled the same, the id.
#define KELVANE_HOST_PARAMETERS(row) row (speed) row (mode) row (theme) row (vent) row (shape) row (enabled)

#define KELVANE_ID_CONSTANT(name) inline constexpr const char* name = #name;
KELVANE_HOST_PARAMETERS (KELVANE_ID_CONSTANT)
#undef KELVANE_ID_CONSTANT

// Indexed by parameters::Parameter.
#define KELVANE_ID_ENTRY(name) #name,
inline constexpr std::array all { KELVANE_HOST_PARAMETERS (KELVANE_ID_ENTRY) };
#undef KELVANE_ID_ENTRY

// Not a parameter: the danger auto-gain switch, kept as an attribute of the saved state's root.
inline constexpr const char* dangerAutoGain = "dangerAutoGain";
// How the sound is computed, not what it is: kept with the project, never in a preset.
inline constexpr const char* highQuality = "highQuality";
} // namespace kelvane::ids

// The same parameters as an enumeration, in the host's order. In a namespace of its own, so its
// names never shadow the id constants above.
namespace kelvane::parameters
{
#define KELVANE_PARAMETER_ENTRY(name) name,
enum class Parameter { KELVANE_HOST_PARAMETERS (KELVANE_PARAMETER_ENTRY) };
#undef KELVANE_PARAMETER_ENTRY
} // namespace kelvane::parameters
