#pragma once

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPresetModifListener.h"
#include "gui/editor/VanthorProgramInterface.h"
#include "gui/framework/AParameterReceptor.h"

#include <initializer_list>
#include <string>
#include <vector>

// Keeps every notification it hears as "index=value" (values with up to 7 digits).
struct NotificationLog : AParameterReceptor
{
    void parameterChanged(int index, float value) override;
    void intParameterChanged(int index, int value) override;
    void setHighlight(float state) override;

    // Registers the log under each of the indices.
    void listenTo(GuiInterface& registry, std::initializer_list<int> indices);

    std::vector<std::string> entries;
};

std::string entryOf(int index, float value);

// The toolbar's and the program views' side of the relays, as one journal.
struct RelayJournal : VanthorPresetModifListener, VanthorProgramInterface
{
    void presetModified() override { entries.push_back("modified"); }
    void presetSaved() override { entries.push_back("saved"); }
    void presetReloaded() override { entries.push_back("reloaded"); }
    void presetChanged(int bank, int subBank, int preset) override;

    std::vector<std::string> entries;
};

// The two bridges of an editor on a plug-in instance, linked as the editor links them.
struct LinkedBridges
{
    explicit LinkedBridges(VanthorV& plugin) : bridge(&plugin)
    {
        bridge.setGuiInterface(&gui);
        gui.setInstrumentInterface(&bridge);
    }

    VanthorGuiInterface gui;
    VanthorInterface bridge;
};
