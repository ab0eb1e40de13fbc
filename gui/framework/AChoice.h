#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/AParameterReceptor.h"
#include "platform/vstgui/CControlListener.h"

#include <string>

class AChoiceList;
class AChoiceListener;
class COptionMenu;
class InstrumentInterface;

// A drop-down choice: the selected entry's text, and on a click the drawing layer's option menu
// of every entry (24 per column). A choice bound to a parameter writes the chosen entry's value
// without an edit gesture and follows the parameter; a choice with a listener tells it.
class AChoice : public AComponent, public CControlListener, public AParameterReceptor
{
public:
    AChoice(AChoiceList* list, AChoiceListener* listener);
    AChoice(AChoiceList* list, InstrumentInterface* model, int parameter);
    ~AChoice() override;

    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;

    // CControlListener: the menu's answer.
    void valueChanged(CControl* control) override;
    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    void selectValue(int value);
    void setList(AChoiceList* newList);
    // Builds the menu again from the list as it is now (its entries may have changed).
    void rebuildMenu();
    void bindParameter(int newParameter);
    int getSelectedIndex() const { return selected; }
    std::string getSelectedText() const;
    COptionMenu* getMenu() const { return menu; }
    AChoiceList* getList() const { return list; }

    static constexpr int kEntriesPerColumn = 24;

private:
    void fillMenu();
    void limitSelection();
    void selectFromModel();

    InstrumentInterface* model = nullptr;
    int parameter = -1;
    AChoiceListener* listener = nullptr;
    AChoiceList* list;
    int selected = 0;
    COptionMenu* menu;
};
