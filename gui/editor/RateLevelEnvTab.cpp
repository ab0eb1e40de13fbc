/*
 * Builds the page for one rate/level envelope and shows the last level or rate that changed as
 * text. The envelope description supplies the parameter indices for the graphic editor, the loop
 * choices and the registrations. Each change then comes to parameterChanged, which finds its place
 * in that description and rewrites the matching text. Until the first change the displays keep
 * their plain captions.
 */
#include "gui/editor/RateLevelEnvTab.h"

#include "gui/editor/EnvEditor.h"
#include "gui/editor/PanelChildren.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"

#include <string>

using Layout = EnvEditorLayout;

// The envelope is kept by reference, so it must outlive the page.
RateLevelEnvTab::RateLevelEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY,
                                 const EnvEditorLayout::Envelope& envelope)
    : APanel(model, looks), envelope(envelope),
      editor(new EnvEditor(model, looks, Layout::kEditor.width, Layout::kEditor.height, envelope.rates, envelope.levels,
                           envelope.loopMode))
{
    editor->setPosition(Layout::kEditor.x - originX, Layout::kEditor.y - originY);
    add(editor);
    addChoice(Layout::kLoopModeList, envelope.loopMode, Layout::kLoopMode.x - originX, Layout::kLoopMode.y - originY,
              Layout::kLoopMode.width, Layout::kLoopMode.height);
    addChoice(Layout::kLoopRepeatList, envelope.loopRepeat, Layout::kLoopRepeat.x - originX,
              Layout::kLoopRepeat.y - originY, Layout::kLoopRepeat.width, Layout::kLoopRepeat.height);
    levelDisplay = addDisplay(Layout::kTextStyle, "Level", Layout::kLevelDisplay.x - originX,
                              Layout::kLevelDisplay.y - originY);
    timeDisplay = addDisplay(Layout::kTextStyle, "Time", Layout::kTimeDisplay.x - originX,
                             Layout::kTimeDisplay.y - originY);
    // A negative level index means the envelope has no parameter for that level, so there is
    // nothing to register.
    for (const int level : envelope.levels)
        if (level >= 0)
            looks->addReceptor(level, this);
    for (const int rate : envelope.rates)
        looks->addReceptor(rate, this);
}

RateLevelEnvTab::~RateLevelEnvTab()
{
    // Registrations go before the children, because a later change would write to deleted
    // displays.
    looks->forgetReceptor(this);
    PanelChildren::deleteAll(*this);
}

void RateLevelEnvTab::parameterChanged(int index, float)
{
    // Levels are numbered from 0 as in the array. Level 0 is the starting point with no rate
    // leading to it, so the time text is set to a fixed zero.
    for (int i = 0; i < 5; ++i)
        if (index == envelope.levels[i])
        {
            levelDisplay->setText("Level " + std::to_string(i) + " : " + model->getParameterDisplay(index));
            if (i == 0)
                timeDisplay->setText("Rate 0 : 0");
        }
    // Rates are numbered from 1, so that a rate carries the number of the level it leads to:
    // rates[0] shows as Rate 1 and ends at level 1.
    for (int i = 0; i < 4; ++i)
        if (index == envelope.rates[i])
        {
            timeDisplay->setText("Rate " + std::to_string(i + 1) + " : " + model->getParameterDisplay(index));
            // An envelope without a release level always ends at 0.
            if (i == 3 && envelope.levels[4] < 0)
                levelDisplay->setText("Level 4 : 0");
        }
}
