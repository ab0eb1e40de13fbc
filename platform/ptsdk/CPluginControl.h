#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <atomic>
#include <string>

// One control of a process: an id, its names (longest first, separated by '\n'), whether the host
// may automate it, its value and default, and what the host and control surfaces do with it (a
// gesture in progress, a highlight). Values are kept in the control's own range; the host's
// 0..1 values map onto it one to one. A value may be set on the audio thread (automation) while the
// user-interface thread reads it.
class CPluginControl
{
public:
    CPluginControl(ptsdk::OSType id, const char* names, double defaultValue, bool automatable);
    virtual ~CPluginControl() = default;

    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    ptsdk::OSType GetID() const
    {
        return id;
    }
    const std::string& GetNames() const
    {
        return names;
    }
    bool IsAutomatable() const
    {
        return automatable;
    }

    // Continuous controls hold a value in their range, discrete ones a whole number.
    virtual bool IsContinuous() const = 0;

    double GetValue() const
    {
        return value.load();
    }
    void SetValue(double newValue)
    {
        value.store(Constrain(newValue));
    }
    double GetDefaultValue() const
    {
        return defaultValue;
    }

    bool IsTouched() const
    {
        return touched.load();
    }
    void SetTouched(bool isTouched)
    {
        touched.store(isTouched);
    }

    // The highlight colour of a control surface, -1 when the control is not highlighted.
    int32_t GetHighlightColour() const
    {
        return highlightColour.load();
    }
    void SetHighlight(bool highlighted, int32_t colour)
    {
        highlightColour.store(highlighted ? colour : -1);
    }

protected:
    // The nearest value the control can hold.
    virtual double Constrain(double candidate) const = 0;

    // For the bases that learn their range after this one was built.
    void ResetToDefault(double newDefault);

private:
    ptsdk::OSType id;
    std::string names;
    bool automatable;
    double defaultValue;
    std::atomic<double> value;
    std::atomic<bool> touched {false};
    std::atomic<int32_t> highlightColour {-1};
};
