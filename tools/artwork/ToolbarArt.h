#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The toolbar strip and its controls: flat dark faces with light text or icons. Kick buttons show
// released, then pressed; on/off buttons off, then on with their LED lit; menus have a separate
// pressed picture.
class ToolbarArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

private:
    static juce::Image background(const resources::BitmapInfo& info);
    static juce::Image kick(const resources::BitmapInfo& info, const juce::String& text);
    static juce::Image onOff(const resources::BitmapInfo& info, const juce::String& text);
    static juce::Image menuFace(const resources::BitmapInfo& info, bool pressed);
    static juce::Image saveAsFace(const resources::BitmapInfo& info, bool pressed);
    static juce::Image transferFace(const resources::BitmapInfo& info, bool pressed, bool import);
    static juce::Image stepArrows(const resources::BitmapInfo& info, bool up);
    static juce::Image lamp(const resources::BitmapInfo& info);
    static juce::Image field(const resources::BitmapInfo& info);
};
