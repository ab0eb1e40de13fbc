#pragma once

// Told when the editor should show the layout of another synth mode.
class PageChangedListener
{
public:
    virtual ~PageChangedListener() = default;

    virtual void pageChanged(int mode) = 0;
};
