/*
 * Lets a caller drive an instance purely through virtual calls, so it needs no definition of the
 * implementing class. ProductSettings is only forward-declared, which is enough because it is
 * passed by pointer.
 */
#pragma once

class ProductSettings;

// The operations through which the instrument editor drives a plug-in instance, in slot order.
class VstInstInterface
{
public:
    virtual ~VstInstInterface() = default;

    virtual void setParameter(int index, float value) = 0;
    virtual void setParameterAutomated(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual void setIntParameter(int index, int value) = 0;
    virtual int getIntParameter(int index) = 0;
    virtual void playNote(int note, int velocity, int channel) = 0;
    virtual void getParameterDisplayText(int index, char* text, int size) = 0;
    virtual const char* getParameterLongName(int index) = 0;
    virtual void selectLearnTarget(int index) = 0;
    // An empty body that still occupies a slot; removing it would shift the functions declared
    // after it.
    virtual void reserved() {}
    virtual bool isContinuousParameter(int index) = 0;
    // Not pure: an implementation without an override reports 0 for every index.
    virtual int getLampState(int /*index*/) { return 0; }
    virtual bool beginEdit(int index) = 0;
    virtual bool endEdit(int index) = 0;
    virtual bool sizeWindow(int width, int height) = 0;
    virtual bool getVendorString(char* text) = 0;
    virtual bool getHostVendorString(char* text) = 0;
    virtual ProductSettings* getProductSettings() = 0;
    virtual int adaptProgram() = 0;
};
