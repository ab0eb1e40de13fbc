#pragma once

// Told by the classic program selector when the player picks a program.
class VanthorProgramListener
{
public:
    virtual ~VanthorProgramListener() = default;

    // Program number n = bank digit x 10 + program digit, both zero-based.
    virtual void programChanged(int n) = 0;
};
