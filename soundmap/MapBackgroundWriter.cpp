#include "soundmap/MapBackgroundWriter.h"

MapBackgroundWriter::MapBackgroundWriter(ISoundMapSupport& support, const PresetMapData& records)
    : juce::Thread("map background"), support(support), records(records)
{
    // the picture takes seconds for a large library and shares the machine with the host's audio
    startThread(juce::Thread::Priority::low);
}

MapBackgroundWriter::~MapBackgroundWriter()
{
    // the drawing asks for a stop before each band of rows, so the wait is short
    stopThread(-1);
}

void MapBackgroundWriter::finish()
{
    waitForThreadToExit(-1);
}

void MapBackgroundWriter::run()
{
    records.saveBackgroundPng(support, [this] { return threadShouldExit(); });
}
