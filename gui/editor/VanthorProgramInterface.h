#pragma once

// A view of the current preset's place in the library: the classic program selector and the
// classic panel's program buttons.
class VanthorProgramInterface
{
public:
    virtual ~VanthorProgramInterface() = default;

    // The current preset is now (bank, sub-bank, preset), zero-based.
    virtual void presetChanged(int bank, int subBank, int preset) = 0;
};
