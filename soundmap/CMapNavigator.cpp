/*
 * Puts the marker of the current preset on the thumbnail by scaling the record's map position to
 * the navigator's size.
 */
#include "soundmap/CMapNavigator.h"

#include "soundmap/PresetMapData.h"
#include "soundmap/PresetMapRecord.h"

CMapNavigator::CMapNavigator(juce::ViewportExt* viewport)
    : juce::ViewportNavigator(viewport), marker(std::make_unique<PresetMapButton>(nullptr, 0))
{
    marker->setSize(kMarkerSize, kMarkerSize);
    marker->setToggleState(true, juce::dontSendNotification);
    addChildComponent(*marker);
}

void CMapNavigator::setCurrentRecord(const PresetMapRecord* record)
{
    // Without a record the marker is only hidden; its type and place stay as they were.
    marker->setVisible(record != nullptr);
    if (record == nullptr)
        return;
    marker->setType(record->type);
    marker->repaint();
    // The position is taken from the size at this moment.
    marker->setTopLeftPosition((int)((float)getWidth() * record->x / (float)PresetMapData::kMapSize),
                               (int)((float)getHeight() * record->y / (float)PresetMapData::kMapSize));
}
