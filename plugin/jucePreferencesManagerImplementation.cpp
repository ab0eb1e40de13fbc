#include "plugin/jucePreferencesManagerImplementation.h"

#include "presets/RegularFileInputStream.h"
#include "presets/Utf8Text.h"
#include "presets/WholeFileWriter.h"

#include <string>

namespace
{

constexpr juce::juce_wchar kByteOrderMarkChar = 0xFEFF;

void logSaveFailure()
{
    juce::Logger::writeToLog("Cannot save preferences file");
}

} // namespace

jucePreferencesManagerImplementation::jucePreferencesManagerImplementation()
    : juce::PropertySet(true)
{
}

jucePreferencesManagerImplementation::~jucePreferencesManagerImplementation()
{
    stopTimer();
}

jucePreferencesManagerImplementation& jucePreferencesManagerImplementation::getInstance()
{
    static auto* store = new jucePreferencesManagerImplementation();
    return *store;
}

void jucePreferencesManagerImplementation::load(const juce::String& path)
{
    const juce::ScopedLock lock(getLock());

    file = juce::File(path);
    if (!file.exists())
    {
        file.create();
    }

    // Read under the lock that every instance's start takes: an entry that could hold the read,
    // or a file far larger than this store ever writes, is left unread.
    const std::string bytePath = file.getFullPathName().toStdString();
    std::string bytes;
    const RegularFileInputStream::Check check = RegularFileInputStream::readWhole(bytePath, kMaxFileSize, bytes);
    if (check != RegularFileInputStream::Check::opened)
    {
        RegularFileInputStream::logSkipped("the preferences file", bytePath, check, kMaxFileSize);
        return;
    }

    // Pairs go straight into the set: loading is not a change to be written back. Lines end at
    // CR, LF or CR LF; bytes that are not UTF-8 read as U+FFFD.
    auto& pairs = getAllProperties();
    for (const juce::String& line : juce::StringArray::fromLines(Utf8Text::fromBytes(bytes.data(), bytes.size())))
    {
        const int colon = line.indexOfChar(':');
        const juce::String key = colon < 0 ? line : line.substring(0, colon);
        if (key.isNotEmpty())
        {
            pairs.set(key, colon < 0 ? juce::String() : line.substring(colon + 1));
        }
    }
}

bool jucePreferencesManagerImplementation::save()
{
    const juce::ScopedLock lock(getLock());

    if (!dirty)
    {
        return true;
    }
    dirty = false;
    stopTimer();
    return writeFile();
}

bool jucePreferencesManagerImplementation::flush()
{
    const juce::ScopedLock lock(getLock());

    stopTimer();
    if (save())
    {
        return true;
    }
    logSaveFailure();
    return false;
}

void jucePreferencesManagerImplementation::propertyChanged()
{
    sendChangeMessage();
    dirty = true;
    startTimer(kSaveDelayMs);
}

void jucePreferencesManagerImplementation::timerCallback()
{
    if (!save())
    {
        logSaveFailure();
    }
}

// Writes every pair to a temporary file that takes the file's place only once it is whole, so a
// failed write (a full disk) keeps the previous file.
bool jucePreferencesManagerImplementation::writeFile()
{
    // No instance has bound the store to its file yet: there is nowhere to write.
    if (file == juce::File())
    {
        return false;
    }

    const auto& pairs = getAllProperties();
    const auto& keys = pairs.getAllKeys();
    const auto& values = pairs.getAllValues();
    juce::String text;
    // A byte-order mark is read only at the very start of the file, so a first key that begins
    // with U+FEFF would lose it there; a mark in front keeps it.
    if (!keys.isEmpty() && keys[0][0] == kByteOrderMarkChar)
    {
        text << juce::String::charToString(kByteOrderMarkChar);
    }
    for (int i = 0; i < keys.size(); ++i)
    {
        text << keys[i] << ":" << values[i] << "\r\n";
    }
    const std::string bytes = text.toStdString();
    const std::string path = file.getFullPathName().toStdString();
    // A file the next start would not read is not written; nor is one written over that this
    // store could not read.
    return WholeFileWriter::writeFile(path, bytes, kMaxFileSize);
}
