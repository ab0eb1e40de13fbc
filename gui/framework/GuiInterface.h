#pragma once

#include "gui/framework/AButtonLook.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/AKnobLook.h"
#include "gui/framework/ASliderLook.h"
#include "gui/framework/ASwitchLook.h"

#include <map>
#include <memory>
#include <vector>

class AParameterReceptor;
class CBitmap;
class InstrumentInterface;

// The looks and the parameter receptors of one editor. Seven look tables, each filled by its
// hook on the first request for one of its records, and a registry from parameter index to
// every receptor bound to it, notified in registration order. An index outside a table gets a
// default record whose pictures are empty. Receptors may register or leave while a
// notification runs: the notification reaches exactly the receptors registered when it began
// that are still registered.
class GuiInterface
{
public:
    GuiInterface();
    virtual ~GuiInterface();

    GuiInterface(const GuiInterface&) = delete;
    GuiInterface& operator=(const GuiInterface&) = delete;

    virtual void createSliderLooks() {}
    virtual void createKnobLooks() {}
    virtual void createSwitchLooks() {}
    virtual void createAuxLooks() {}
    virtual void createButtonLooks() {}
    virtual void createDisplayStyles() {}
    virtual void createChoiceLists() {}

    virtual void setInstrumentInterface(InstrumentInterface* newModel) { model = newModel; }
    virtual InstrumentInterface* getInstrumentInterface() { return model; }
    virtual void parameterChanged(int index, float value);
    virtual void intParameterChanged(int index, int value);
    virtual void highlightChanged(int index, float value);

    virtual ASliderLook* getSliderLook(int i);
    virtual AKnobLook* getKnobLook(int i);
    virtual ASwitchLook* getSwitchLook(int i);
    virtual AKnobLook* getAuxLook(int i);
    virtual AButtonLook* getButtonLook(int i);
    virtual ADisplayStyle* getDisplayStyle(int i);
    virtual AChoiceList* getChoiceList(int i);

    // Adds the pair after any receptors of the same index; a pair may be registered twice.
    void addReceptor(int index, AParameterReceptor* receptor);
    // Removes the first registration of the pair.
    void removeReceptor(int index, AParameterReceptor* receptor);
    // Removes every registration of a receptor (it is going away).
    void forgetReceptor(AParameterReceptor* receptor);
    int countReceptors(int index) const;
    // The indices a receptor is registered for, in ascending order.
    std::vector<int> indicesOf(const AParameterReceptor* receptor) const;

protected:
    std::vector<ASliderLook> sliderLooks;
    std::vector<AKnobLook> knobLooks;
    std::vector<ASwitchLook> switchLooks;
    // Records of a kind no control of this system reads; the instrument leaves it empty.
    std::vector<AKnobLook> auxLooks;
    std::vector<AButtonLook> buttonLooks;
    std::vector<ADisplayStyle> displayStyles;
    std::vector<AChoiceList> choiceLists;

private:
    template <typename Notify>
    void notify(int index, Notify&& call);
    void purgeRemoved();
    CBitmap* emptyBitmap();

    std::multimap<int, AParameterReceptor*> receptors;
    InstrumentInterface* model = nullptr;
    int notifying = 0;
    bool removedDuringNotify = false;
    CBitmap* empty = nullptr;
    std::unique_ptr<ASliderLook> defaultSliderLook;
    std::unique_ptr<AKnobLook> defaultKnobLook;
    std::unique_ptr<ASwitchLook> defaultSwitchLook;
    std::unique_ptr<AButtonLook> defaultButtonLook;
    std::unique_ptr<ADisplayStyle> defaultDisplayStyle;
    std::unique_ptr<AChoiceList> defaultChoiceList;
};
