#include "panel/KelvaneUI.h"

// The preset menu arrives with the presets work; until then the selector opens nothing.
void KelvaneUI::showPresetDropdown() {}
