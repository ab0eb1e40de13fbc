#pragma once

// Runs JUCE's pending messages and window events on the calling thread, which becomes JUCE's
// message thread: what a plug-in's editor does on each of the host's idle calls.
class MessagePump
{
public:
    static void run();

private:
    // Window events that an earlier round trip to the display already read off the connection
    // wait in the client library's queue, where JUCE's wait on the connection never sees them;
    // a harmless message to JUCE's own message window wakes its reader, which takes them all.
    static void wakeQueuedWindowEvents();
};
