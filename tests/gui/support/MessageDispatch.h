#pragma once

#include <functional>

// JUCE's messages and window events run on the calling thread, as a host's idle calls run them:
// for a time, or until a condition holds (whether it held before the time was up).
void dispatchMessagesFor(int milliseconds);
bool dispatchMessagesUntil(const std::function<bool()>& done, int timeoutMs);
