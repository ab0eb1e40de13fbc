#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstddef>

// The editor preferences shared by every plug-in instance of the process, kept in one small text
// file of "key:value" lines. Keys compare without regard to letter case and keep the order in which
// they were first seen, which is the order they are written in. A change is written to the file
// 300 ms after the last change of a burst; flush() writes at once.
//
// The property set's own lock guards the pairs and every operation below, so any thread may read
// and set preferences.
class jucePreferencesManagerImplementation : public juce::PropertySet,
                                             public juce::ChangeBroadcaster,
                                             public juce::Timer
{
public:
    jucePreferencesManagerImplementation();
    ~jucePreferencesManagerImplementation() override;

    // The one store of the process, made on first use and kept until the process ends.
    static jucePreferencesManagerImplementation& getInstance();

    // Far above what the store writes: five keys of one digit each, and whatever keys an older
    // file held.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // Binds the store to the file and reads its pairs over the ones in memory. A missing file is
    // created empty (with its folders); an unreadable one leaves the store as it was, and so does
    // an entry that is not a regular file or a file larger than kMaxFileSize, with a line in the
    // log. Such a file is never written over either: a save fails while it is there.
    void load(const juce::String& path);

    // Writes the file when a change has not been written yet. True when nothing had to be written
    // or the write succeeded; a failed write keeps the previous file and leaves the store clean.
    bool save();

    // Writes a pending change now and cancels the delayed write. Safe on any thread; the plug-in
    // calls it when an editor closes and when its last instance goes, since with no JUCE message
    // loop running the delayed write would never happen.
    bool flush();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    bool writeFile();

    static constexpr int kSaveDelayMs = 300;

    juce::File file;
    bool dirty = false;
};
