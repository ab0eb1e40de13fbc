#pragma once

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/framework/BitmapCache.h"
#include "tests/gui/support/FakeModel.h"

// The instrument's looks over a fake model that echoes every write back to the looks, as the
// plug-in does, and journals where learn windows open.
class EchoModel : public FakeModel
{
public:
    explicit EchoModel(GuiInterface* looks) : FakeModel(looks) {}

    void setParameter(int index, float value) override
    {
        FakeModel::setParameter(index, value);
        getGuiInterface()->parameterChanged(index, value);
    }
    void openMidiLearnWindowAt(APanel*, const CPoint& where, int parameter) override
    {
        journal.push_back({"learn window", parameter, 0.0f});
        learnWindowAt = where;
    }

    CPoint learnWindowAt {-1, -1};
};

// Keeps the bitmap cache alive for one test.
struct BitmapUser
{
    BitmapUser() { BitmapCache::addUser(); }
    ~BitmapUser() { BitmapCache::removeUser(); }
};
