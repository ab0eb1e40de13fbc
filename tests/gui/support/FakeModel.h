#pragma once

#include "tests/gui/support/NoLearnModel.h"

#include <map>
#include <string>
#include <vector>

// A parameter model of the test's own: values, names and display texts in maps, every write
// and edit gesture in a journal, learning and the popup preferences as switches.
class FakeModel : public NoLearnModel
{
public:
    struct Call
    {
        std::string what; // "begin", "set", "end", "learn window", "learn"
        int index;
        float value;
    };

    explicit FakeModel(GuiInterface* registry = nullptr);

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void getParameterAndState(int index, float* value, bool* state) override;
    int getLampState(int index) override;
    std::string getParameterName(int index) override;
    std::string getParameterDisplay(int index) override;
    bool isContinuousParameter(int index) override { return index < 156 || (index >= 170 && index < 185); }
    void beginEdit(int index) override;
    void endEdit(int index) override;
    bool isPopupOnHover() override { return popupOnHover; }
    bool isPopupOnClick() override { return popupOnClick; }

    bool isLearning() override { return learning; }
    void startLearning(int parameter) override;
    void stopLearning() override { learning = false; }
    void openMidiLearnWindowNear(AComponent*, int parameter) override;

    // Sets a value without a journal entry (as the plug-in would, from elsewhere).
    void preset(int index, float value) { values[index] = value; }
    // The journal's entries of one kind.
    std::vector<Call> callsOf(const std::string& what) const;
    // Every journal entry but the writes, as "begin 57", "end 57", "learn 57" and so on.
    std::vector<std::string> gestures() const;

    std::map<int, float> values;
    std::map<int, std::string> names;
    std::vector<Call> journal;
    std::map<int, int> lampStates;
    bool learning = false;
    bool popupOnHover = false;
    bool popupOnClick = false;
    int learnTarget = -1;
};
