/*
 * Runs the toolbar's MIDI-learn button and configuration menu against a ControlManager.
 * createControls builds both; their changes come to valueChanged, which toggles learning or passes
 * the menu choice on to create, save, delete or load a configuration. Names and confirmations are
 * asked through callbacks that hold a weak reference to this object but a plain pointer to the
 * manager, which must outlive them. The menu is rebuilt after these actions, and idle catches
 * changes made elsewhere by comparing with the entries last shown.
 */
#include "gui/editor/LearnMenuSupport.h"

#include "gui/editor/LearnMenuSupportListener.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/COnOffButton.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/ControlManager.h"
#include "plugin/ControlMapAlreadyExists.h"
#include "plugin/ControlMapNameInvalid.h"
#include "presets/FileDialogs.h"
#include "presets/Utf8Text.h"

#include <cstring>
#include <optional>

namespace
{

void setTooltip(CView* view, const char* text)
{
    // The size counts the terminating zero, so the stored attribute can be read back as a C
    // string.
    view->setAttribute(kCViewTooltipAttribute, static_cast<long>(std::strlen(text) + 1), text);
}

} // namespace

LearnMenuSupport::LearnMenuSupport(LearnMenuSupportListener* listener) : listener(listener)
{
}

void LearnMenuSupport::createControls(const CRect& menuRect, const CRect& buttonRect,
                                      CControlListener* controlListener, CViewContainer* container,
                                      ControlManager* manager)
{
    toolbar = container;
    menu = new COptionMenu(menuRect, controlListener, kMenuTag, BitmapCache::getBitmap(kMenuBitmap),
                           BitmapCache::getBitmap(kMenuPressedBitmap), kMenuStyle);
    setTooltip(menu, kMenuTooltip);
    menu->setFont(kNormalFontSmall);
    menu->setFontColor(kMenuFontColor);
    rebuildConfigMenu(manager);
    toolbar->addView(menu);

    button = new COnOffButton(buttonRect, controlListener, kButtonTag, BitmapCache::getBitmap(kButtonBitmap));
    setTooltip(button, kButtonTooltip);
    toolbar->addView(button);
}

void LearnMenuSupport::rebuildConfigMenu(ControlManager* manager)
{
    if (menu == nullptr)
        return;
    menu->removeAllEntry();
    menu->setValue(-1.0f);
    // The four fixed entries take places 0 to 3, so configurations start at 4; the entry constants
    // read by onConfigMenu must follow this order.
    menu->addEntry("New Config");
    menu->addEntry("Save Config As");
    menu->addEntry("Delete Current Config");
    menu->addEntry("-");
    shownEntries = configEntries(manager);
    for (const auto& [name, inUse] : shownEntries)
    {
        menu->addEntry(name.c_str());
        if (inUse)
            menu->checkEntry(menu->getNbEntries() - 1, true);
    }
    menu->setDirty();
}

void LearnMenuSupport::idle(ControlManager* manager)
{
    // An open menu is left alone so that entries do not shift under the user's pointer. The
    // comparison covers names, order and the in-use mark, so switching the current configuration
    // triggers a rebuild too.
    if (menu != nullptr && !menu->isPoppedUp() && configEntries(manager) != shownEntries)
        rebuildConfigMenu(manager);
}

std::vector<std::pair<std::string, bool>> LearnMenuSupport::configEntries(ControlManager* manager)
{
    std::vector<std::pair<std::string, bool>> entries;
    if (manager == nullptr)
        return entries;
    for (const juce::String& name : manager->getMapNames())
        entries.emplace_back(name.toStdString(), manager->isCurrentMap(manager->findMap(name)));
    return entries;
}

void LearnMenuSupport::valueChanged(CControl* control, ControlManager* manager)
{
    if (control == nullptr || manager == nullptr)
        return;
    if (control->getTag() == kButtonTag)
    {
        // Read before the switch, since it decides the rest: preparation comes before learning is
        // turned on, and the learn window is closed only when it is turned off.
        const bool wasLearning = manager->isLearning();
        if (!wasLearning)
            manager->prepareLearning();
        manager->setLearning(!wasLearning);
        if (wasLearning && listener != nullptr)
            listener->closeLearnWindow();
        rebuildConfigMenu(manager);
        showLearning(!wasLearning);
    }
    else if (control->getTag() == kMenuTag)
    {
        onConfigMenu(manager);
    }
}

void LearnMenuSupport::onConfigMenu(ControlManager* manager)
{
    if (menu == nullptr || manager == nullptr)
        return;
    const int chosen = static_cast<int>(menu->getValue());
    if (chosen == kNewEntry || chosen == kSaveAsEntry)
    {
        askAndStore(manager, chosen == kSaveAsEntry);
    }
    else if (chosen == kDeleteEntry)
    {
        confirmDelete(manager);
    }
    else if (chosen >= kFirstConfigEntry)
    {
        // Learning ends before the chosen configuration is loaded, so it does not carry on into
        // that one. A missing entry text becomes an empty name.
        const char* text = menu->getEntryText(chosen);
        const juce::String name = juce::String::fromUTF8(text != nullptr ? text : "");
        endLearning(manager);
        manager->loadMap(name);
    }
    // Answers to the questions may come after this point, so their callbacks rebuild the menu
    // again.
    rebuildConfigMenu(manager);
}

// A stored name is refused only by saving (creating one switches to it); the name of a map file
// that cannot be read, a name that cannot be a file name, or one that is not text at all, is
// refused by both, and nothing is stored.
void LearnMenuSupport::askAndStore(ControlManager* manager, bool saveAs)
{
    const juce::WeakReference<LearnMenuSupport> self(this);
    askConfigName([self, manager, saveAs](const std::string& name) {
        const std::optional<juce::String> mapName = Utf8Text::toString(name);
        if (!mapName)
        {
            FileDialogs::get().showInformation(kErrorTitle, ControlMapNameInvalid().what());
            return;
        }
        // Both refusals are caught and shown here, since the callback in askConfigName that runs
        // this has no handler for them. The menu is rebuilt after a refusal as well.
        try
        {
            if (saveAs)
                manager->saveMapAs(*mapName);
            else
                manager->createMap(*mapName);
        }
        catch (const ControlMapAlreadyExists& e)
        {
            FileDialogs::get().showInformation(kErrorTitle, e.what());
        }
        catch (const ControlMapNameInvalid& e)
        {
            FileDialogs::get().showInformation(kErrorTitle, e.what());
        }
        // This object may have gone since the question was answered, so the reference is tested
        // again.
        if (self != nullptr)
            self->rebuildConfigMenu(manager);
    });
}

void LearnMenuSupport::confirmDelete(ControlManager* manager)
{
    // The last configuration is not deleted from here, only explained; with none, or with no
    // current name, nothing is asked.
    const int count = manager->getMapCount();
    if (count == 1)
    {
        FileDialogs::get().showInformation(kLastConfigTitle, kLastConfigMessage);
        return;
    }
    const std::string name = manager->getCurrentMapName().toStdString();
    if (count < 1 || name.empty())
        return;
    const juce::WeakReference<LearnMenuSupport> self(this);
    FileDialogs::get().confirmYesNo("Remove " + name + "?", "Are you sure you want to remove " + name + "?",
                                    [self, manager](bool yes) {
                                        // A no, or an owner gone by the time of the answer, leaves
                                        // the configuration in place.
                                        if (self == nullptr || !yes)
                                            return;
                                        manager->deleteCurrentMap();
                                        self->rebuildConfigMenu(manager);
                                    });
}

void LearnMenuSupport::askConfigName(std::function<void(const std::string& name)> saved)
{
    // Closes the window but does not switch learning off, unlike endLearning.
    if (listener != nullptr)
        listener->closeLearnWindow();
    FileDialogs::NameQuestion question;
    question.title = "New configuration name";
    question.message = "Please enter the name of the configuration being saved";
    question.fieldName = "configName";
    question.initialText = "New Config";
    question.fieldLabel = "Configuration name:";
    question.acceptText = "Save";
    question.cancelText = "Cancel";
    const juce::WeakReference<LearnMenuSupport> self(this);
    // saved is moved into the callback because the answer can come after this function has
    // returned; a cancel drops it unused.
    FileDialogs::get().askName(question, [self, saved = std::move(saved)](bool accepted, const std::string& name) {
        if (self != nullptr && accepted)
            saved(name);
    });
}

void LearnMenuSupport::endLearning(ControlManager* manager)
{
    manager->setLearning(false);
    if (listener != nullptr)
        listener->closeLearnWindow();
    showLearning(false);
}

void LearnMenuSupport::showLearning(bool on)
{
    // There is no button until createControls has run.
    if (button == nullptr)
        return;
    button->setValue(on ? 1.0f : 0.0f);
    button->invalid();
}
