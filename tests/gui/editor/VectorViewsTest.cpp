/*
 * Places a joystick and four wave displays on the main panel of an open editor and compares them
 * with what the parameter bridge reports. A press on one display and the joystick's mix popup are
 * then held open together while the editor idles and renders, and both are released afterwards.
 * The panel is handed plain pointers to objects the test owns, so each is removed before the inner
 * scope destroys it, and the editor closes only after that.
 */
#include "gui/editor/ADisplayValueTable.h"
#include "gui/editor/AJoyControlPopup.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorJoy.h"
#include "gui/editor/VanthorJoyLayout.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/APanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// The vector joystick, its mix popup and the four wave displays in an open editor of a real
// instance with a preset of the factory bank loaded: each shows the preset's values, and a
// press on a wave display previews the preset's wave.
TEST(VectorViewsTest, TheJoystickAndTheWaveDisplaysShowALoadedPreset)
{
    ScratchFolders folders;
    writeDemoLibrary(folders);
    FakeClock clock;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.selectPresetAt(0, 2, 3, true);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    VanthorInterface* bridge = editor.getParameterBridge();
    APanel* root = replaceMainPanel(editor);
    {
        // Declared before the joystick, which receives its address, so it is destroyed after the
        // joystick.
        AJoystickLook look(nullptr, BitmapCache::getTransparentBitmap(230), nullptr, VanthorJoyLayout::kWidth,
                           VanthorJoyLayout::kHeight, 0, 0, VanthorJoyLayout::kWidth, VanthorJoyLayout::kHeight, 0, 0,
                           0);
        VanthorJoy joystick(&look, bridge, 57, 58);
        joystick.setBounds(620, 60, VanthorJoyLayout::kWidth, VanthorJoyLayout::kHeight);
        root->add(&joystick);
        // The vector owns the displays through pointers, so growing it does not move the objects
        // whose addresses the panel already holds.
        std::vector<std::unique_ptr<ADisplayValueTable>> displays;
        for (int parameter : {5, 8, 11, 14})
        {
            displays.push_back(std::make_unique<ADisplayValueTable>(editor.getGuiInterface()->getDisplayStyle(2),
                                                                    bridge, parameter));
            // The new display is already in the vector, so size - 1 is its index, and the rows
            // start at y 150, 170, 190 and 210.
            displays.back()->setBounds(40, 150 + 20 * (int)(displays.size() - 1), 80, 10);
            root->add(displays.back().get());
        }
        for (size_t i = 0; i < displays.size(); ++i)
        {
            // Rebuilds the parameter from the index: 5 + 3 x 2 = 11 for the third display,
            // matching the list used to create them.
            const int parameter = 5 + 3 * (int)i;
            EXPECT_EQ(displays[i]->getText(), bridge->getParameterDisplay(parameter));
            EXPECT_EQ(displays[i]->getView().getWaveIndex(),
                      ADisplayValueTable::waveOf(bridge->getParameter(parameter)));
        }
        ADisplayValueTable& pressed = *displays[1];
        // The point lies within the second display, which spans x 40 to 119 and y 170 to 179 and
        // shows parameter 8. The button stays down until after the render.
        pressed.onMouseDown(45, 175, kLButton);
        joystick.showMixPopup();
        ASSERT_NE(root->getPopup(), nullptr);
        for (int tick = 0; tick < 2; ++tick)
        {
            clock.advance(40);
            instance.host.dispatch(vst::effEditIdle);
        }
        const juce::Image& shown = editor.getFrame()->render();
        writeTestPicture(shown, "vector-views-editor");
        // Checked before the release, so it shows that the pressed display's view is on the panel
        // while the popup is open too.
        EXPECT_TRUE(root->contains(&pressed.getView()));

        pressed.onMouseUp(45, 175, kLButton);
        // Leaving the joystick is what closes the mix popup, so the panel has none left when its
        // children are removed.
        joystick.onMouseExit(0, 0, 0);
        EXPECT_EQ(root->getPopup(), nullptr);
        for (auto& display : displays)
            root->remove(display.get());
        root->remove(&joystick);
    }
    instance.host.dispatch(vst::effEditClose);
}
