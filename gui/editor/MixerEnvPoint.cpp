/*
 * Draws one path handle from a strip of two pictures and reports presses on it to the editor,
 * which keeps the values and does the moving.
 */
#include "gui/editor/MixerEnvPoint.h"

#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/MixerEnvEditor.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

MixerEnvPoint::MixerEnvPoint(int index, int bitmapId, MixerEnvEditor* editor)
    : index(index), editor(editor), bitmap(BitmapCache::getTransparentBitmap(bitmapId))
{
    width = EnvEditorLayout::kHandleSize;
    height = EnvEditorLayout::kHandleSize;
}

void MixerEnvPoint::draw(CDrawContext* context, int ox, int oy)
{
    // The source offset picks the picture: 0 when unselected, one handle height further down when
    // selected.
    bitmap->drawTransparent(context, {ox, oy, ox + width, oy + height}, {0, selected * height});
}

bool MixerEnvPoint::onMouseDown(int px, int py, long buttons)
{
    // Adding the handle's own position turns its local press into the parent's coordinates.
    // Returning false leaves the press unclaimed.
    editor->pointPressed(index, x + px, y + py, buttons);
    return false;
}
