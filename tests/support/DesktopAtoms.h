#pragma once

// The bare test display runs no window manager, so the protocol atoms that a desktop always has
// are made before JUCE's GUI layer reads them. The display server forgets its atoms, and resets,
// when its last client leaves; so the connection that made them is opened once and stays open
// until the test program ends, and a test never meets a server in the middle of a reset.
// Declare an object of this before the JUCE GUI layer of a test that shows windows.
class DesktopAtoms
{
public:
    DesktopAtoms();

    DesktopAtoms(const DesktopAtoms&) = delete;
    DesktopAtoms& operator=(const DesktopAtoms&) = delete;

    // False when there is no display to show windows on.
    bool isAvailable() const { return display != nullptr; }

private:
    void* display = nullptr;
};
