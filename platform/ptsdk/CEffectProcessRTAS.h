#pragma once

#include "platform/ptsdk/CEffectProcess.h"

// The process flavour that renders audio on the host's processor: the host hands it blocks of
// input and output buffers, as many as the insert's channel counts.
class CEffectProcessRTAS : public virtual CEffectProcess
{
public:
    virtual void RenderAudio(float** inputs, float** outputs, int32_t frames) = 0;

    // IEffectProcessHost
    void render(float** inputs, float** outputs, int32_t frames) final
    {
        RenderAudio(inputs, outputs, frames);
    }
};
