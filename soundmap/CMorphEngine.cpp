/*
 * Blends several program records into one, parameter by parameter. morph trims the two lists to
 * equal length, sums the weights once and walks the parameters that the support object lists;
 * blend computes each value from the parameter's mode, and morph writes it to the destination. A
 * support object must be set first, or morph does nothing.
 */
#include "soundmap/CMorphEngine.h"

#include "presets/ISoundMapSupport.h"
#include "presets/ProgramRecord.h"

#include <algorithm>
#include <cmath>

void CMorphEngine::morph(ProgramRecord& destination, std::span<const ProgramRecord> sources,
                         std::span<const float> weights)
{
    if (support == nullptr)
        return;
    const std::size_t count = std::min(sources.size(), weights.size());
    sources = sources.first(count);
    weights = weights.first(count);

    float total = 0.0f;
    for (const float weight : weights)
        total += weight;
    // without any weight there is nothing to blend, and the mean would divide by zero
    if (!(total > 0.0f))
        return;

    // The walk starts from -1 and ends at the first negative index.
    for (int p = support->nextParameter(-1); p >= 0; p = support->nextParameter(p))
        support->setParameterValue(p, &destination, blend(p, support->getParameterMorphMode(p), sources, weights, total));
}

float CMorphEngine::blend(int index, int mode, std::span<const ProgramRecord> sources, std::span<const float> weights,
                          float total)
{
    switch (mode)
    {
    case kWeightedMean:
    case kRoundedMean:
    {
        // Values 2 and 5 with weights 1 and 3 give 17 / 4 = 4.25, or 4 when rounded; a half rounds
        // up, so 2.5 becomes 3.
        float sum = 0.0f;
        for (std::size_t n = 0; n < sources.size(); ++n)
            if (weights[n] > 0.0f)
                sum += support->getParameterValue(index, &sources[n]) * weights[n];
        const float mean = sum / total;
        return mode == kRoundedMean ? std::floor(mean + 0.5f) : mean;
    }
    case kHeaviestSource:
    {
        // a later source replaces the chosen one only when strictly heavier: the first wins ties
        const ProgramRecord* heaviest = nullptr;
        float heaviestWeight = 0.0f;
        for (std::size_t n = 0; n < sources.size(); ++n)
            if (weights[n] > heaviestWeight)
            {
                heaviest = &sources[n];
                heaviestWeight = weights[n];
            }
        return heaviest != nullptr ? support->getParameterValue(index, heaviest) : 0.0f;
    }
    default:
        return 0.0f;
    }
}
