/*
 * Runs two ControlManager objects over the same stored maps from two threads and checks that the
 * values reaching the handler stay valid. The main thread learns, assigns, forgets and switches
 * maps, while the second thread streams controllers and ticks the glides of both managers. An
 * atomic flag stops the second thread, and the join comes before the counters are read. The
 * managers then go out of scope, and the defaults file must be in the folder.
 */
#include "plugin/ControlManager.h"
#include "plugin/ControlMapHandler.h"
#include "tests/plugin/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace
{
class CheckingHandler : public ControlMapHandler
{
public:
    void applyControlValue(int param, float value) override
    {
        if (param < 0 || !std::isfinite(value))
        {
            ++bad;
        }
        ++calls;
    }

    // Plain integers are enough: the audio thread alone calls the handler, and the main thread
    // reads the result after the join.
    int calls = 0;
    int bad = 0;
};

// One thread edits and switches configurations the way the editor does while another streams
// controllers and ticks glides the way the audio callback does. Run under ThreadSanitizer.
TEST(ControlManagerStress, EditorAndAudioThreadsDoNotRace)
{
    ScratchFolder scratch;
    scratch.write("Main.xml", "<map name=\"Main\" id=\"0\"><map name=\"map\"><control type=\"cc\" id=\"1\">"
                              "<entry param=\"2\"/></control></map></map>");
    {
        ControlManager editorSide(nullptr);
        editorSide.bindRepositoryFolder(scratch.get().getFullPathName());
        // Binds no folder of its own and still loads a map by name, because the managers share the
        // stored maps.
        ControlManager audioSide(nullptr);
        audioSide.loadMap("Main");

        std::atomic<bool> done {false};
        CheckingHandler handler;
        std::thread audio([&] {
            int step = 0;
            while (!done.load())
            {
                const int number = step % 16;
                const float value = static_cast<float>(step % 128) / 127.0f;
                // In MIDI, controllers 99 and 98 carry the high and low part of an NRPN number and
                // controller 6 its data value. With a high part of 0 the NRPN number equals the
                // low part.
                audioSide.handleController(99, 0);
                audioSide.handleController(98, number);
                audioSide.handleController(6, step % 128);
                // Both managers are served on every pass, so whichever one the main thread is
                // editing is also being read here.
                for (ControlManager* manager : {&audioSide, &editorSide})
                {
                    if (manager->isLearning())
                    {
                        manager->learnFromMidi(1, number, value);
                    }
                    manager->handleController(1, number, value);
                    manager->tickGlides(&handler);
                }
                ++step;
            }
        });

        // The choices depend on i modulo 2, 3 and 5, so manager, learning state and menu operation
        // meet in all 30 combinations before the pattern repeats.
        for (int i = 0; i < 300; ++i)
        {
            ControlManager& manager = (i % 2 == 0) ? editorSide : audioSide;
            manager.selectLearnTarget(i % 20);
            manager.setLearning(i % 3 != 0);
            manager.processAssignmentRequests();
            manager.assign(1, i % 16, 30 + i % 7);
            manager.setMin(0.1f);
            manager.forget(30 + (i + 3) % 7);
            switch (i % 5)
            {
            case 0:
                manager.createMap("Stress");
                break;
            case 1:
                // The four copy names come round again, and saving under a name that is already
                // stored throws; that is an expected outcome here.
                try
                {
                    manager.saveMapAs("Copy" + juce::String(i % 4));
                }
                catch (const std::runtime_error&)
                {
                }
                break;
            case 2:
                manager.deleteCurrentMap();
                break;
            case 3:
                manager.loadMap("Main");
                break;
            default:
                manager.loadMapById(i % 4);
                break;
            }
        }
        done.store(true);
        audio.join();
        EXPECT_EQ(handler.bad, 0);
    }
    // Checked outside the block, once both managers are gone and the stored maps have been written
    // out.
    EXPECT_TRUE(scratch.get().getChildFile("configurations.props").existsAsFile());
}
} // namespace
