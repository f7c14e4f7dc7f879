#include "presets/KelvanePreset.h"

namespace kelvane
{
std::vector<KelvanePreset> makeFactoryPresets()
{
    return {
        { "SUBTLE AIR", 25, 0, 1.0f, 0.0f, true },
        { "ICE BLAST", 99, 0, 1.0f, 0.474f, true },
        { "STOP CALLING ME", 100, 2, 1.0f, 0.5f, true },
    };
}
} // namespace kelvane
