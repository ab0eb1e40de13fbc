#pragma once

#include <string>

class AComponent;
class APanel;
class GuiInterface;
class VstInstInterface;
struct CPoint;

// The widgets' way to the plug-in: every control holds one and reads and writes parameter
// values, names and texts, plays notes and wraps its drags in host edit gestures through it.
// This base forwards to the plug-in's editor interface; the instrument's bridge adds the index
// remaps and MIDI learn.
class InstrumentInterface
{
public:
    explicit InstrumentInterface(VstInstInterface* plugin);
    virtual ~InstrumentInterface();

    virtual void setGuiInterface(GuiInterface* registry) { guiInterface = registry; }
    virtual GuiInterface* getGuiInterface() { return guiInterface; }
    virtual void setUserData(void* data) { userData = data; }
    virtual void* getUserData() { return userData; }
    // Through the plug-in's automated path: the host hears of indices 0..107.
    virtual void setParameter(int index, float value);
    virtual void setIntParameter(int index, int value);
    virtual float getParameter(int index);
    virtual int getIntParameter(int index);
    virtual void getParameterAndState(int index, float* value, bool* state);
    virtual int getLampState(int index);
    virtual void noteOn(int note, int velocity, int channel);
    virtual void noteOff(int note, int channel);
    virtual std::string getParameterName(int index);
    virtual std::string getParameterDisplay(int index);
    // Asks the host to resize the editor window; false when the host refuses (or does not
    // answer), and the window keeps its size.
    virtual bool sizeWindow(int width, int height);
    virtual bool isContinuousParameter(int index);
    virtual void selectLearnTarget(int index);
    virtual void reservedHook();
    virtual void assignControl(int type, int number, int parameter) = 0;
    virtual void forgetControl(int parameter) = 0;
    virtual int getAssignedControlType(int parameter) = 0;
    virtual int getAssignedControlNumber(int parameter) = 0;
    virtual void setLearnMinimum(float value) = 0;
    virtual void setLearnMaximum(float value) = 0;
    virtual float getLearnMinimum(int type, int number, int parameter) = 0;
    virtual float getLearnMaximum(int type, int number, int parameter) = 0;
    virtual bool isLearning() = 0;
    virtual void startLearning(int parameter) = 0;
    virtual void stopLearning() = 0;
    virtual void openMidiLearnWindowAt(APanel* panel, const CPoint& where, int parameter) = 0;
    virtual void openMidiLearnWindowNear(AComponent* component, int parameter) = 0;
    virtual void closeMidiLearnWindow() = 0;
    // MIDI learn keeps what it learns in a configuration: true while there is none to keep it in.
    virtual bool needsLearnConfiguration() { return false; }
    // Offers the user to make a configuration; returns at once, the answer comes later.
    virtual void offerLearnConfiguration() {}
    // The host, from its vendor string: 1..7 for the hosts the editor knows, else 0.
    virtual int getHostType();
    virtual int getKnobMode() { return kLinearKnobMode; }
    virtual bool reservedFlag() { return false; }
    virtual void beginEdit(int index);
    virtual void endEdit(int index);
    virtual bool isPopupOnHover() { return true; }
    virtual bool isPopupOnClick() { return true; }

    static constexpr int kLinearKnobMode = 2;

protected:
    GuiInterface* guiInterface = nullptr;
    VstInstInterface* plugin;
    void* userData = nullptr;
};
