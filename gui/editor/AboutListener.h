#pragma once

// Opens and closes the about window over the panel.
class AboutListener
{
public:
    virtual ~AboutListener() = default;

    virtual void openAboutWindow() = 0;
    virtual void closeAboutWindow() = 0;
};
