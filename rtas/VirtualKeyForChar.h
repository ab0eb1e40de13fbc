#pragma once

#include <cstdint>

// The VST virtual key sent with an editor key event for a character, 0 for most characters.
int32_t virtualKeyForChar(char character);
