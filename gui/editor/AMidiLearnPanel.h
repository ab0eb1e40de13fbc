#pragma once

#include "gui/framework/AButtonListener.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AChoiceListener.h"
#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/APanel.h"
#include "gui/framework/ASliderLook.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class AButton;
class AChoice;
class ADisplay;
class ASlider;

// The body of the MIDI-learn window: the controller or NRPN that drives one parameter, shown and
// chosen (a controller number, or the NRPN's MSB and LSB), a button that forgets the assignment,
// and two sliders for the range the controller sweeps. It polls the assignment on every idle,
// so a controller learned from MIDI shows at once. Without a configuration to learn into it says
// so and offers to make one.
class AMidiLearnPanel : public APanel, public AChoiceListener, public AButtonListener
{
public:
    AMidiLearnPanel(InstrumentInterface* model, int parameter, int minimumParameter, int maximumParameter);
    ~AMidiLearnPanel() override;

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;
    void idle() override;
    void choiceSelected(AChoice* choice, int index) override;
    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* button) override;

    // Reads the assignment of the parameter from the model.
    void refresh();
    // Shows the assignment.
    void updateWidgets();
    // While learning, stops this window's parameter being the learn target; learning stays on.
    void clearLearnTarget();

    // The parts of an NRPN code 128 + 128 x MSB + LSB; 0 for a controller number below 128.
    static int midiLearnHighPart(int number);
    static int midiLearnLowPart(int number);

    int getParameter() const { return parameter; }
    const std::string& getParameterName() const { return parameterName; }
    int getStatus() const { return status; }
    int getKind() const { return kind; }
    int getNumber() const { return number; }
    AChoice* getControlChoice() const { return controlChoice.get(); }
    AChoice* getMsbChoice() const { return msbChoice.get(); }
    AChoice* getLsbChoice() const { return lsbChoice.get(); }
    ADisplay* getStatusDisplay() const { return statusDisplay.get(); }
    AButton* getForgetButton() const { return forgetButton.get(); }
    AButton* getNrpnButton() const { return nrpnButton.get(); }
    ASlider* getMinimumSlider() const { return minimumSlider.get(); }
    ASlider* getMaximumSlider() const { return maximumSlider.get(); }

    static constexpr int kWidth = 272;
    static constexpr int kHeight = 94;
    static constexpr int kUnassigned = 1;
    static constexpr int kAssigned = 2;
    static constexpr int kController = 1;
    static constexpr int kNrpn = 2;
    static constexpr int kControllerCount = 120;
    static constexpr int kNrpnPartCount = 128;
    static constexpr int kNrpnBase = 128;
    static constexpr int kLargestNumber = kNrpnBase + kNrpnPartCount * kNrpnPartCount - 1;
    static constexpr std::size_t kMaxNameBytes = 64;

    static constexpr int kChoiceBitmap = 99006;
    static constexpr int kForgetBitmap = 99002;
    static constexpr int kCheckBitmap = 99003;
    static constexpr int kSliderTrackBitmap = 99001;
    static constexpr int kSliderHandleBitmap = 99000;

private:
    // Texts "<prefix>#n" for n = first .. first + count - 1, and the table of their pointers.
    struct TextTable
    {
        TextTable(const char* prefix, int first, int count);
        std::vector<std::string> texts;
        std::vector<const char*> pointers;
    };

    void assign();
    void offerConfiguration();
    bool offeredInsteadOfAssigning();

    int parameter;
    std::string parameterName;
    int status = kUnassigned;
    int kind = kController;
    int number = -1;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool configurationNeeded = false;
    bool configurationOffered = false;

    TextTable controlTexts;
    TextTable msbTexts;
    TextTable lsbTexts;
    AChoiceList controlList;
    AChoiceList msbList;
    AChoiceList lsbList;
    ADisplayStyle assignedStyle;
    ADisplayStyle unassignedStyle;
    AButtonLook forgetLook;
    AButtonLook checkLook;
    ASliderLook sliderLook;

    std::unique_ptr<AChoice> controlChoice;
    std::unique_ptr<ADisplay> statusDisplay;
    std::unique_ptr<AButton> forgetButton;
    std::unique_ptr<ASlider> minimumSlider;
    std::unique_ptr<ASlider> maximumSlider;
    std::unique_ptr<AButton> nrpnButton;
    std::unique_ptr<AChoice> msbChoice;
    std::unique_ptr<AChoice> lsbChoice;
};
