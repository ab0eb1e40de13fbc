#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>
#include <string>

// The scrolling credits of the about window: the version and build lines, then sections of
// names, moving up one line (15 pixels) per second after a rest of two seconds, and entering
// again from below once the last line has left the top. The text fades into the window's
// picture over 8 pixels at both edges.
class ACredits : public AComponent
{
public:
    static constexpr int kLines = 48;
    static constexpr int kLineHeight = 15;
    static constexpr int kStartOffset = -10;
    static constexpr int64_t kRestMs = 2000;

    ACredits();

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;

    // Back to the start offset; the rest starts now.
    void restart();

    int getOffset() const { return offset; }
    const std::string& getVersionLine() const { return versionLine; }
    const std::string& getBuildLine() const { return buildLine; }
    // The text line i shows.
    const char* lineText(int i) const;

private:
    int offset = 0;
    int64_t startTime = 0;
    std::string versionLine;
    std::string buildLine;
};
