#pragma once

// The widest vector instructions the processor runs, for code built in several variants. Found
// on first use, not by the loader's indirect functions: those run before a sanitizer's runtime
// is ready. The wide sets count only with fused multiply-adds, which their variants may use.
enum class InstructionSet
{
    baseline,
    avx2,
    avx512,
};

inline InstructionSet widestInstructionSet()
{
    static const InstructionSet widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")
                                             ? InstructionSet::avx512
                                         : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                             ? InstructionSet::avx2
                                             : InstructionSet::baseline;
    return widest;
}

// The variant of a function built for the widest instructions at hand.
template <typename Function>
Function pickWidest(Function avx512, Function avx2, Function baseline)
{
    switch (widestInstructionSet())
    {
    case InstructionSet::avx512:
        return avx512;
    case InstructionSet::avx2:
        return avx2;
    case InstructionSet::baseline:
        break;
    }
    return baseline;
}
