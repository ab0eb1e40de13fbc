#pragma once

// Counts the heap allocations the calling thread makes between the two calls (the render
// thread; JUCE's own threads keep allocating as they please).
namespace alloctest
{
void startCounting();
long stopCounting();
} // namespace alloctest
