#pragma once

// The bare test display runs no window manager, so the protocol atoms that a desktop always has
// are made before JUCE's GUI layer reads them. The connection stays open for the life of the
// object: the display server forgets its atoms when its last client leaves. Declare an object of
// this before the JUCE GUI layer of a test that shows windows.
class DesktopAtoms
{
public:
    DesktopAtoms();
    ~DesktopAtoms();

    DesktopAtoms(const DesktopAtoms&) = delete;
    DesktopAtoms& operator=(const DesktopAtoms&) = delete;

    // False when there is no display to show windows on.
    bool isAvailable() const { return display != nullptr; }

private:
    void* display = nullptr;
};
