#pragma once

#include <string>

class ABitmapAnim;

// Told when a run of a bitmap animation ends and when it reaches a named frame.
class ABitmapAnimListener
{
public:
    virtual ~ABitmapAnimListener() = default;
    virtual void animationFinished(ABitmapAnim* animation) = 0;
    virtual void frameReached(ABitmapAnim* animation, const std::string& name) = 0;
};
