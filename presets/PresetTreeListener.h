#pragma once

// Told by the preset database after every change of the preset tree, in registration order,
// always with the library's process lock held (PresetDatabase::getLock). A change of this process
// is told on the thread that made it; one of another process on the thread that read the library
// again (an instance's loader thread, or a thread whose change had it read first). So a listener
// that shows the library only notes the change there and shows it from the GUI thread.
class PresetTreeListener
{
public:
    virtual ~PresetTreeListener() = default;

    virtual void banksChanged() = 0;
    virtual void subBanksChanged() = 0;
    virtual void presetsChanged() = 0;
};
