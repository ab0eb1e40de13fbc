#pragma once

#include <juce_core/juce_core.h>

class CCPFileIO;

// A JUCE output stream that writes into an open file-access object, so that JUCE's image
// writers store their files through the plug-in's file access. The object is not owned.
class VeltaneFileOutputStream : public juce::OutputStream
{
public:
    explicit VeltaneFileOutputStream(CCPFileIO& file) : file(&file) {}

    bool write(const void* data, size_t numBytes) override;
    void flush() override;
    // The file-access object's position, or -1 when it cannot tell.
    juce::int64 getPosition() override;
    // Moving is not supported.
    bool setPosition(juce::int64 newPosition) override;

private:
    CCPFileIO* file;
};
