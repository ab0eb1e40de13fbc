#include "soundmap/CMapLookAndFeel.h"

const juce::Colour CMapLookAndFeel::kBackground(41, 43, 42);
const juce::Colour CMapLookAndFeel::kForeground(220, 224, 223);

CMapLookAndFeel::CMapLookAndFeel()
{
    setColour(juce::ResizableWindow::backgroundColourId, kBackground);
    setColour(juce::DocumentWindow::textColourId, kForeground);
    setColour(juce::Label::textColourId, kForeground);
    setColour(juce::TextButton::buttonColourId, kBackground);
    setColour(juce::TextButton::textColourOffId, kForeground);
    setColour(juce::PopupMenu::backgroundColourId, kBackground);
    setColour(juce::PopupMenu::textColourId, kForeground);
    setColour(juce::TooltipWindow::backgroundColourId, kBackground);
    setColour(juce::TooltipWindow::textColourId, kForeground);
}
