#pragma once

#include "gui/framework/AComponent.h"

class CBitmap;

// The preview of a wave of the sound engine's wave table: its name above one cycle of its
// samples, in white on the preview background.
class WaveTableView : public AComponent
{
public:
    WaveTableView();

    void draw(CDrawContext* context, int ox, int oy) override;

    // Kept inside the table's rows.
    void setWaveIndex(int index);
    int getWaveIndex() const { return waveIndex; }

    static constexpr int kBackground = 1019;
    static constexpr int kNameHeight = 10;

private:
    int waveIndex = 0;
    CBitmap* background;
};
