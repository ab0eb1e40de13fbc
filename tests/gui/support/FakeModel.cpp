/*
 * Stands in for the plug-in's parameter model: values, names and lamp states come from maps, while
 * writes, edit gestures and learn requests go into one journal in call order. setParameter does
 * both, so a later getParameter reads the write back. callsOf and gestures filter the journal for
 * a test's checks.
 */
#include "tests/gui/support/FakeModel.h"

#include "gui/framework/DecimalText.h"
#include "gui/framework/GuiInterface.h"

FakeModel::FakeModel(GuiInterface* registry) : NoLearnModel(nullptr)
{
    setGuiInterface(registry);
    // The link is made in both directions; a null registry leaves the model usable on its own.
    if (registry != nullptr)
        registry->setInstrumentInterface(this);
}

void FakeModel::setParameter(int index, float value)
{
    values[index] = value;
    journal.push_back({"set", index, value});
}

float FakeModel::getParameter(int index)
{
    // Looking up with find, not with the subscript operator, keeps a read from adding an entry; an
    // index never set reads as 0.
    const auto found = values.find(index);
    return found != values.end() ? found->second : 0.0f;
}

void FakeModel::getParameterAndState(int index, float* value, bool* state)
{
    *value = getParameter(index);
    *state = false;
}

int FakeModel::getLampState(int index)
{
    const auto found = lampStates.find(index);
    return found != lampStates.end() ? found->second : 0;
}

std::string FakeModel::getParameterName(int index)
{
    const auto found = names.find(index);
    return found != names.end() ? found->second : std::string();
}

std::string FakeModel::getParameterDisplay(int index)
{
    return DecimalText::formatFixed2(getParameter(index));
}

void FakeModel::beginEdit(int index)
{
    journal.push_back({"begin", index, 0.0f});
}

void FakeModel::endEdit(int index)
{
    journal.push_back({"end", index, 0.0f});
}

void FakeModel::startLearning(int parameter)
{
    learnTarget = parameter;
    journal.push_back({"learn", parameter, 0.0f});
}

void FakeModel::openMidiLearnWindowNear(AComponent*, int parameter)
{
    journal.push_back({"learn window", parameter, 0.0f});
}

std::vector<FakeModel::Call> FakeModel::callsOf(const std::string& what) const
{
    std::vector<Call> found;
    for (const Call& call : journal)
        if (call.what == what)
            found.push_back(call);
    return found;
}

std::vector<std::string> FakeModel::gestures() const
{
    std::vector<std::string> log;
    // The journal order is kept: begin 57, set 57, end 57 comes out as "begin 57", "end 57".
    for (const Call& call : journal)
        if (call.what != "set")
            log.push_back(call.what + " " + std::to_string(call.index));
    return log;
}
