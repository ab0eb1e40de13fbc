#include "tests/gui/editor/EditorTestSupport.h"

#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

VanthorEditor& editorOf(plugintest::HostedInstance& instance)
{
    return *dynamic_cast<VanthorEditor*>(instance.plugin().getVanthorEditor());
}

void putPlainPicture(int id, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    BitmapCache::putBitmap(id, new CBitmap(image));
}
