// Anchor translation unit of the static JUCE library; the module sources come in through the
// JUCE CMake module targets.
