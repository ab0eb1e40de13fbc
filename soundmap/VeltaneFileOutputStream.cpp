#include "soundmap/VeltaneFileOutputStream.h"

#include "presets/CCPFileIO.h"

#include <climits>

bool VeltaneFileOutputStream::write(const void* data, size_t numBytes)
{
    // the file access counts bytes in an int: a larger block is refused rather than cut
    if (numBytes > static_cast<size_t>(INT_MAX) || (stopRequested && stopRequested()))
        return false;
    return file->write(data, static_cast<int>(numBytes), 1) == 0;
}

void VeltaneFileOutputStream::flush()
{
    file->flush();
}

juce::int64 VeltaneFileOutputStream::getPosition()
{
    int position = 0;
    return file->tell(&position) == 0 ? position : -1;
}

bool VeltaneFileOutputStream::setPosition(juce::int64)
{
    return false;
}
