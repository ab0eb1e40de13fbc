/*
 * Makes plain one-colour bitmaps for looks and keeps each in a list, so that the destructor can
 * call forget on them.
 */
#include "tests/gui/framework/ControlTestRig.h"

ControlTestRig::ControlTestRig() = default;

ControlTestRig::~ControlTestRig()
{
    for (CBitmap* bitmap : pictures)
        bitmap->forget();
}

CBitmap* ControlTestRig::picture(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    pictures.push_back(new CBitmap(image));
    return pictures.back();
}
