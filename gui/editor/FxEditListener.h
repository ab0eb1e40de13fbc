#pragma once

// Opens and closes the effect settings window over the panel.
class FxEditListener
{
public:
    virtual ~FxEditListener() = default;

    virtual void openFxEditWindow() = 0;
    virtual void closeFxEditWindow() = 0;
};
