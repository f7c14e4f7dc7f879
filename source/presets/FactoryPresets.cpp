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

std::vector<KelvanePreset> factoryThenUser (std::vector<KelvanePreset> factory, const std::vector<KelvanePreset>& user)
{
    factory.insert (factory.end(), user.begin(), user.end());
    return factory;
}
} // namespace kelvane
