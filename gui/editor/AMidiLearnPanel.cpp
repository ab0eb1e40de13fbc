/*
 * Shows and edits the MIDI assignment of one parameter. The model holds the truth: refresh copies
 * it into the status, kind, number and range fields, and updateWidgets copies those fields to the
 * controls, so the two run in that order, at construction and on every idle. User choices go the
 * other way: a listener callback sets kind and number, and assign sends them to the model and
 * updates the controls. While the model lacks a learn configuration, the callbacks that would
 * assign make the offer instead.
 */
#include "gui/editor/AMidiLearnPanel.h"

#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/ASlider.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"

#include <algorithm>

namespace
{

constexpr CColor kTextColor {255, 255, 255, 255};
constexpr CColor kUnassignedColor {127, 127, 127, 255};
constexpr CColor kDisabledColor {0, 0, 0, 255};
constexpr int kLearnFontSize = 10;
constexpr int kStyleWidth = 50;
constexpr int kStyleHeight = 60;
constexpr const char* kAssignedText = "ASSIGNED";
constexpr const char* kUnassignedText = "UNASSIGNED";
constexpr const char* kConfigurationNeededText = "CONFIG NEEDED";

AChoiceList choiceList(const std::vector<const char*>& table)
{
    return AChoiceList(table.data(), static_cast<int>(table.size()), kNormalFont, kLearnFontSize, kNormalFace, kTextColor,
                       kDisabledColor, BitmapCache::getBitmap(AMidiLearnPanel::kChoiceBitmap));
}

ADisplayStyle displayStyle(const CColor& color)
{
    return ADisplayStyle(nullptr, kStyleWidth, kStyleHeight, kLearnFontSize, color, kLeftText, kNormalFace);
}

// Hands the control back under its own type, for the unique_ptr that owns it; the panel gets a
// plain pointer.
template <typename Control>
Control* placed(APanel& panel, Control* control, int x, int y, int w, int h)
{
    control->setBounds(x, y, w, h);
    panel.add(control);
    return control;
}

} // namespace

AMidiLearnPanel::TextTable::TextTable(const char* prefix, int first, int count)
{
    for (int i = 0; i < count; ++i)
        texts.push_back(prefix + std::to_string(first + i));
    // A second pass, because push_back can move the strings while the table grows, and a short
    // string keeps its characters inside itself. Pointers taken in the first loop could dangle,
    // and so would these if texts were added later.
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
}

// The text tables are declared before the choice lists, and the lists and looks before the
// controls, so whatever is pointed to is built first and destroyed last. Reordering the members
// would break that.
AMidiLearnPanel::AMidiLearnPanel(InstrumentInterface* model, int parameter, int minimumParameter,
                                 int maximumParameter)
    : APanel(model, model != nullptr ? model->getGuiInterface() : nullptr), parameter(parameter),
      parameterName(ControlSupport::boundedText(model->getParameterName(parameter), kMaxNameBytes)),
      controlTexts("Control #", 0, kControllerCount), msbTexts("MSB #", 0, kNrpnPartCount),
      lsbTexts("LSB #", 0, kNrpnPartCount), controlList(choiceList(controlTexts.pointers)),
      msbList(choiceList(msbTexts.pointers)), lsbList(choiceList(lsbTexts.pointers)),
      assignedStyle(displayStyle(kTextColor)), unassignedStyle(displayStyle(kUnassignedColor)),
      forgetLook(BitmapCache::getTransparentBitmap(kForgetBitmap), 64, 20, nullptr, nullptr),
      checkLook(BitmapCache::getTransparentBitmap(kCheckBitmap), 13, 13, nullptr, nullptr),
      sliderLook(BitmapCache::getBitmap(kSliderTrackBitmap), BitmapCache::getTransparentBitmap(kSliderHandleBitmap), 22,
                 61, 16, 8, 5, 1, 52, 0, nullptr)
{
    width = kWidth;
    height = kHeight;
    controlChoice.reset(placed(*this, new AChoice(&controlList, this), 8, 68, 91, 21));
    statusDisplay.reset(placed(*this, new ADisplay(&assignedStyle, kAssignedText, false), 8, 28, 100, 20));
    forgetButton.reset(placed(*this, new AButton(&forgetLook, model), 133, 28, 64, 20));
    forgetButton->setListener(this);
    // The range sliders are not assignable: a learn click on them would replace this window.
    minimumSlider.reset(placed(*this, new ASlider(&sliderLook, model, minimumParameter, false), 208, 28, 22, 61));
    maximumSlider.reset(placed(*this, new ASlider(&sliderLook, model, maximumParameter, false), 238, 28, 22, 61));
    nrpnButton.reset(placed(*this, new AButton(&checkLook, model), 8, 50, 13, 13));
    nrpnButton->setListener(this);
    // Shares its place with the controller choice; updateWidgets shows one of the two, depending
    // on the kind.
    msbChoice.reset(placed(*this, new AChoice(&msbList, this), 8, 68, 91, 21));
    lsbChoice.reset(placed(*this, new AChoice(&lsbList, this), 108, 68, 91, 21));
    refresh();
    updateWidgets();
}

// The children go with the panel still their parent, so a choice whose menu is shown takes it
// off the frame.
AMidiLearnPanel::~AMidiLearnPanel() = default;

// Code 775 is 128 + 5 x 128 + 7: 647 / 128 gives MSB 5 here, and the remainder gives LSB 7 in
// midiLearnLowPart.
int AMidiLearnPanel::midiLearnHighPart(int n)
{
    return n < kNrpnBase ? 0 : (n - kNrpnBase) / kNrpnPartCount;
}

int AMidiLearnPanel::midiLearnLowPart(int n)
{
    return n < kNrpnBase ? 0 : (n - kNrpnBase) % kNrpnPartCount;
}

void AMidiLearnPanel::refresh()
{
    configurationNeeded = model->needsLearnConfiguration();
    const int assigned = model->getAssignedControlNumber(parameter);
    if (assigned < 0)
    {
        // The kind is left alone, so an unassigned parameter keeps showing the controls of the
        // kind last shown.
        status = kUnassigned;
    }
    else
    {
        status = kAssigned;
        kind = model->getAssignedControlType(parameter);
    }
    // Caps at 16511, the code of MSB 127 and LSB 127. A negative number, meaning no assignment,
    // passes through.
    number = std::min(assigned, kLargestNumber);
    minimum = model->getLearnMinimum(kind, number, parameter);
    maximum = model->getLearnMaximum(kind, number, parameter);
}

void AMidiLearnPanel::updateWidgets()
{
    const bool nrpn = kind == kNrpn;
    controlChoice->setVisible(kind == kController);
    msbChoice->setVisible(nrpn);
    lsbChoice->setVisible(nrpn);
    // A missing configuration outranks an assignment, in the style as well as in the text.
    const bool assigned = status == kAssigned && !configurationNeeded;
    ADisplayStyle* style = assigned ? &assignedStyle : &unassignedStyle;
    const char* text = configurationNeeded ? kConfigurationNeededText : assigned ? kAssignedText : kUnassignedText;
    // This runs on every idle, so the display is touched only when its style or text differs.
    if (statusDisplay->getStyle() != style || statusDisplay->getText() != text)
    {
        statusDisplay->setStyle(style);
        statusDisplay->setText(text);
    }
    if (kind == kController)
    {
        controlChoice->selectValue(number);
    }
    else if (nrpn)
    {
        lsbChoice->selectValue(midiLearnLowPart(number));
        msbChoice->selectValue(midiLearnHighPart(number));
    }
    nrpnButton->setState(nrpn ? 1 : 0);
    minimumSlider->setValue(minimum);
    maximumSlider->setValue(maximum);
}

// The offer comes once on its own; a configuration made meanwhile (through the offer or
// elsewhere) learns this window's parameter from then on.
void AMidiLearnPanel::idle()
{
    // Kept before refresh overwrites it: the step from needed to not needed can be seen in this
    // one call only. The test for parameter >= 0 below keeps a window that gave up its target in
    // clearLearnTarget from taking it back.
    const bool wasNeeded = configurationNeeded;
    refresh();
    if (configurationNeeded && !configurationOffered)
        offerConfiguration();
    else if (wasNeeded && !configurationNeeded && parameter >= 0 && model->isLearning())
        model->startLearning(parameter);
    updateWidgets();
    APanel::idle();
}

// An NRPN is composed from the parts the window shows, so a controller number below 128 counts
// as MSB 0 and LSB 0.
void AMidiLearnPanel::choiceSelected(AChoice* choice, int index)
{
    // Must come before the fields change, so that a refused choice leaves kind and number as they
    // were.
    if (offeredInsteadOfAssigning())
        return;
    // Wraps any index into 0..127, negative ones too, as % alone would keep the sign: -1 gives 127
    // and 130 gives 2.
    const int part = ((index % kNrpnPartCount) + kNrpnPartCount) % kNrpnPartCount;
    if (choice == controlChoice.get())
    {
        kind = kController;
        number = std::clamp(index, 0, kControllerCount - 1);
    }
    else if (choice == msbChoice.get())
    {
        kind = kNrpn;
        // Replaces the MSB and keeps the LSB: with 775 (5 and 7) shown, choosing 6 gives 128 + 768
        // + 7 = 903.
        number = kNrpnBase + part * kNrpnPartCount + midiLearnLowPart(number);
    }
    else if (choice == lsbChoice.get())
    {
        kind = kNrpn;
        number = kNrpnBase + midiLearnHighPart(number) * kNrpnPartCount + part;
    }
    else
    {
        return;
    }
    assign();
}

void AMidiLearnPanel::buttonPressed(AButton* button, long)
{
    if (button == nrpnButton.get())
    {
        if (offeredInsteadOfAssigning())
            return;
        // State 0 stands for a controller, as set by updateWidgets, so a press switches to the
        // other kind; assign then updates the check mark.
        kind = button->getState() == 0 ? kNrpn : kController;
        // With nothing assigned the number is negative; the new assignment starts from 0.
        number = std::max(number, 0);
        assign();
    }
    else if (button == forgetButton.get())
    {
        // If forgetControl throws, the status stays as it was and the next idle reads the model
        // again. The button goes down either way, and buttonReleased lets it up.
        try
        {
            model->forgetControl(parameter);
            status = kUnassigned;
            updateWidgets();
        }
        catch (...)
        {
        }
        button->setState(1);
    }
}

void AMidiLearnPanel::buttonReleased(AButton* button)
{
    if (button == forgetButton.get())
        button->setState(0);
}

// Expects kind and number to be set by the caller. The range sliders still show the old range
// here; the refresh in the next idle reads the one that belongs to the new assignment.
void AMidiLearnPanel::assign()
{
    status = kAssigned;
    model->assignControl(kind, number, parameter);
    updateWidgets();
}

void AMidiLearnPanel::offerConfiguration()
{
    // Set before the call, so an idle that runs while the offer is being made does not make
    // another.
    configurationOffered = true;
    model->offerLearnConfiguration();
}

// Without a configuration nothing can be assigned: the offer comes again instead, and the window
// goes on showing what stands.
bool AMidiLearnPanel::offeredInsteadOfAssigning()
{
    if (!configurationNeeded)
        return false;
    offerConfiguration();
    updateWidgets();
    return true;
}

void AMidiLearnPanel::clearLearnTarget()
{
    if (!model->isLearning())
        return;
    parameter = -1;
    model->startLearning(-1);
}

// The labels belong to the panel's face, so a control repainted over them keeps them.
void AMidiLearnPanel::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    APanel::drawBackground(context, rect, offset, alpha);
    // The offset is the part of the panel where the repaint starts, so taking it off gives the
    // panel's own corner: left 110 with offset 10 puts it at 100. The labels thus stay put in a
    // partial repaint.
    const int ox = rect.left - offset.h;
    const int oy = rect.top - offset.v;
    context->setFontColor(kTextColor);
    context->setFont(kNormalFontSmall, kLearnFontSize, kNormalFace);
    const std::string learning = "Learning:   " + parameterName;
    context->drawString(learning.c_str(), {ox + 8, oy + 8, ox + 208, oy + 28}, false, kLeftText);
    context->drawString("Min", {ox + 208, oy + 8, ox + 238, oy + 28}, false, kLeftText);
    context->drawString("Max", {ox + 233, oy + 8, ox + 263, oy + 28}, false, kLeftText);
    context->drawString("Use NRPN", {ox + 26, oy + 44, ox + 190, oy + 70}, false, kLeftText);
}
