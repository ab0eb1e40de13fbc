/*
 * Builds the vector-mix page and keeps its texts in step with the parameters. The constructor adds
 * the path editor first, then its handles, choices and displays, and registers for the four times
 * and four shares. From then on changes arrive through parameterChanged, which sorts them by index
 * into a time text or a share text. The destructor undoes the registrations before it deletes the
 * children.
 */
#include "gui/editor/MixerEnvTab.h"

#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/MixerEnvEditor.h"
#include "gui/editor/MixerEnvPoint.h"
#include "gui/editor/PanelChildren.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"

#include <string>

using Layout = EnvEditorLayout;

MixerEnvTab::MixerEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY)
    : APanel(model, looks), editor(new MixerEnvEditor(model, looks))
{
    const LayoutBox& area = Layout::kMixer;
    editor->setBounds(area.x - originX, area.y - originY, area.width, area.height);
    add(editor);
    for (int i = 0; i < MixerEnvEditor::kPoints; ++i)
    {
        auto* point = new MixerEnvPoint(i, Layout::kFirstHandle + i, editor);
        // The handle starts at the editor's corner; addPoint below then places it from its
        // parameter values.
        point->setPosition(editor->getX(), editor->getY());
        add(point);
        // Each point owns two neighbouring parameters, x then y: point 2 uses the first index plus
        // 4 and plus 5.
        editor->addPoint(point, Layout::kMixerFirstPoint + 2 * i, Layout::kMixerFirstPoint + 2 * i + 1);
    }
    addChoice(Layout::kLoopModeList, Layout::kMixerLoopMode, Layout::kLoopMode.x - originX, Layout::kLoopMode.y - originY,
              Layout::kLoopMode.width, Layout::kLoopMode.height);
    addChoice(Layout::kLoopRepeatList, Layout::kMixerLoopRepeat, Layout::kLoopRepeat.x - originX,
              Layout::kLoopRepeat.y - originY, Layout::kLoopRepeat.width, Layout::kLoopRepeat.height);
    for (int i = 0; i < 4; ++i)
    {
        timeDisplays[i] = addDisplay(Layout::kTextStyle, "Time", Layout::kTimeDisplays[i].x - originX,
                                     Layout::kTimeDisplays[i].y - originY);
        shareDisplays[i] = addDisplay(Layout::kShareStyle, "", Layout::kShareDisplays[i].x - originX,
                                      Layout::kShareDisplays[i].y - originY);
    }
    for (int i = 0; i < 4; ++i)
    {
        looks->addReceptor(Layout::kMixerFirstTime + i, this);
        looks->addReceptor(Layout::kFirstShare + i, this);
    }
    // The times are filled in from the model here, since no change may come for a while. The
    // shares stay blank until a value for them arrives.
    for (int i = 0; i < 4; ++i)
        parameterChanged(Layout::kMixerFirstTime + i, model->getParameter(Layout::kMixerFirstTime + i));
}

MixerEnvTab::~MixerEnvTab()
{
    // Unregistering comes first because parameterChanged writes to displays that deleteAll is
    // about to delete.
    for (int i = 0; i < 4; ++i)
    {
        looks->removeReceptor(Layout::kMixerFirstTime + i, this);
        looks->removeReceptor(Layout::kFirstShare + i, this);
    }
    PanelChildren::deleteAll(*this);
}

void MixerEnvTab::parameterChanged(int index, float value)
{
    // Both differences are taken up front and only one in 0..3 counts, so an index below a group
    // gives a negative number and is passed over.
    const int time = index - Layout::kMixerFirstTime;
    const int share = index - Layout::kFirstShare;
    if (time >= 0 && time < 4)
    {
        timeDisplays[time]->setText("T" + std::to_string(time + 1) + " : " + model->getParameterDisplay(index));
    }
    else if (share >= 0 && share < 4)
    {
        // A share is a part of the whole: a value from outside 0..1 shows as its nearest end.
        const int percent = (int)(ControlSupport::clampUnit(value) * 100.0f);
        // The percentage is cut, not rounded: 0.456 shows 45%. A negative value blanks the text,
        // while 0 still shows 0%.
        shareDisplays[share]->setText(value >= 0.0f ? std::to_string(percent) + "%" : std::string());
    }
}
