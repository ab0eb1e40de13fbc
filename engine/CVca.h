#pragma once

#include "engine/InputList.h"

// Voice amplifier: removes DC from its audio input and multiplies it by a gain made of its gain
// inputs. Unipolar sources (offset flag 1) add a bias, block values multiply a smoothed block
// gain, and every other source is multiplied in sample by sample.
class CVca
{
public:
    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    static constexpr int kGainListSize = 12;

    CVca();

    void init(SignalBufferPool* pool);
    // Recomputes the gain smoothing and DC-blocker coefficients from the engine rate.
    void setSampleRate();
    void setSubmode(int submode);
    void handleEvent(int event);
    void setFirstGain(float gain);
    void connectInput(const OutputPort* source);
    void disconnectInput();
    // Second audio input with its own gain; kept but not rendered.
    void connectSecondInput(const OutputPort* source);
    void disconnectSecondInput();
    void setSecondGain(float gain);
    int connectGainInput(const OutputPort* source, int key);
    void disconnectGainInput(int key);
    void setGainInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isActive() const;
    // Renders one block; gainBuffer is the voice's shared scratch area of at least 32 floats.
    void process(float* gainBuffer);
    // process() in two halves around the DC blocker, so a batch can run the blockers of many
    // amplifiers side by side. beginBlock writes the block's gain and the input scaled by the
    // first gain into drive; it returns false when the block is already done. The blocker runs
    // dcState = dcInputGain x drive + dcPole x dcState per sample; endBlock takes its outputs,
    // drive minus the state, and the state after the block, and writes the output.
    bool beginBlock(float* gain, float* drive);
    void endBlock(const float* gain, const float* blocked, float lastState);

    SignalBufferPool* pool;
    const OutputPort* audioInput;
    const OutputPort* secondInput;
    OutputPort output;
    InputList<kGainListSize> gainInputs;
    float smoothedGain;
    int active;
    int resetPending;
    int state;
    int inputCount;
    float firstGain;
    float secondGain;
    float gainCoef;
    float dcState;
    float dcPole;
    float dcInputGain;
    int submode;

private:
    // Writes the block's gain into gainBuffer.
    void computeGain(float* gainBuffer);
};
