#pragma once

#include <span>

class ISoundMapSupport;
class ProgramRecord;

// Blends program records parameter by parameter, each source weighted, by the morph mode that the
// plug-in gives for the parameter: weighted mean, value of the heaviest source, or whole-number
// (rounded) mean. Only the morphable parameters of the destination are written.
class CMorphEngine
{
public:
    static constexpr int kWeightedMean = 0;
    static constexpr int kHeaviestSource = 1;
    static constexpr int kRoundedMean = 2;

    virtual ~CMorphEngine() = default;

    void setSupport(ISoundMapSupport* newSupport) { support = newSupport; }
    ISoundMapSupport* getSupport() const { return support; }

    // Source n weighs weights[n]; a source of weight 0 is left out. Sources and weights beyond
    // the shorter of the two lists are ignored. When no source weighs anything the destination
    // is left as it is.
    void morph(ProgramRecord& destination, std::span<const ProgramRecord> sources, std::span<const float> weights);

private:
    float blend(int index, int mode, std::span<const ProgramRecord> sources, std::span<const float> weights,
                float total);

    ISoundMapSupport* support = nullptr;
};
