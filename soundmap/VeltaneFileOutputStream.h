#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

class CCPFileIO;

// A JUCE output stream that writes into an open file-access object, so that JUCE's image
// writers store their files through the plug-in's file access. The object is not owned. Once the
// stop request answers true, a write writes nothing and answers false: the rest of a file that is
// being given up is not waited for.
class VeltaneFileOutputStream : public juce::OutputStream
{
public:
    explicit VeltaneFileOutputStream(CCPFileIO& file, std::function<bool()> stopRequested = {})
        : file(&file), stopRequested(std::move(stopRequested))
    {
    }

    bool write(const void* data, size_t numBytes) override;
    void flush() override;
    // The file-access object's position, or -1 when it cannot tell.
    juce::int64 getPosition() override;
    // Moving is not supported.
    bool setPosition(juce::int64 newPosition) override;

private:
    CCPFileIO* file;
    std::function<bool()> stopRequested;
};
