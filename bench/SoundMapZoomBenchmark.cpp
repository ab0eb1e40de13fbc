// Measures what zooming the sound map costs with a map of 1000 presets in the browser window:
// the time of one zoom step (the slider moving between two neighbouring zoom values, and the
// viewport's area painted at the new zoom; median and largest of many steps) and the peak memory of the process once
// the map stands at zoom 5.
//
//   vanthor-mapbench        needs a display; run it under xvfb-run on a machine without one

#include "platform/vstgui/MessagePump.h"
#include "plugin/VanthorV.h"
#include "presets/ProductSettings.h"
#include "soundmap/CMapNavigator.h"
#include "soundmap/CPresetBrowser.h"
#include "soundmap/CPresetBrowserWindow.h"
#include "soundmap/PresetMapData.h"
#include "soundmap/SliderExt.h"
#include "soundmap/ViewportExt.h"
#include "tools/editorhost/WindowManagerAtoms.h"
#include "tools/host/HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <sys/resource.h>

namespace
{

constexpr int kPresetCount = 1000;
constexpr int kStepsPerPair = 20;

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

long peakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A map cache of kPresetCount presets spread over the whole plane, and a background picture, in
// the library folder of the user data folder.
void writeMapFiles(const juce::File& userData)
{
    const juce::File library = userData.getChildFile("save");
    library.createDirectory();
    std::mt19937 random(1);
    std::uniform_real_distribution<float> place(0.0f, (float)(PresetMapData::kMapSize - 16));
    PresetMapData data;
    for (int n = 0; n < kPresetCount; ++n)
    {
        PresetMapRecord record;
        record.id = 1001001 + n;
        record.type = n % 12;
        record.x = place(random);
        record.y = place(random);
        record.setName("Preset" + std::to_string(n));
        record.setBank("Bench");
        data.add(record);
    }
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    data.writeCache("save/presetCache.dat", &settings);

    juce::Image background(juce::Image::RGB, PresetMapData::kMapSize, PresetMapData::kMapSize, true);
    juce::Graphics g(background);
    g.setGradientFill(juce::ColourGradient(juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange,
                                           (float)PresetMapData::kMapSize, (float)PresetMapData::kMapSize, false));
    g.fillAll();
    juce::FileOutputStream out(library.getChildFile("mapBackground.png"));
    juce::PNGImageFormat().writeImageToStream(background, out);
}

// JUCE's messages and window events, run as the editor's idle runs them, for the time given.
void dispatchFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        MessagePump::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("vanthor-mapbench", "");
    root.getChildFile("temp").createDirectory();
    setenv("VANTHOR_USER_DATA", root.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    setenv("TEMP", root.getChildFile("temp").getFullPathName().toRawUTF8(), 1);
    writeMapFiles(root.getChildFile("data"));

    // A display without a window manager lacks the atoms JUCE reads when a window appears; they
    // live as long as this connection stays open.
    Display* atoms = XOpenDisplay(nullptr);
    if (atoms != nullptr)
        makeWindowManagerAtoms(atoms);
    int result = 0;
    {
        vsthost::HostedPlugin host;
        if (!host.instantiate(inProcessEntry))
        {
            std::fprintf(stderr, "the plug-in did not start\n");
            root.deleteRecursively();
            return 1;
        }
        auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
        if (atoms == nullptr)
        {
            std::fprintf(stderr, "no display: run under xvfb-run\n");
            result = 1;
        }
        else
        {
            auto window = std::make_unique<CPresetBrowserWindow>(plugin);
            window->setTopLeftPosition(20, 50);
            window->addToDesktop();
            window->setVisible(true);
            dispatchFor(300);
            CPresetBrowser& browser = window->getBrowser();
            SliderExt& slider = browser.getZoomSlider();
            juce::Viewport& viewport = browser.getViewport();

            const long before = peakResidentKilobytes();
            // one step between each pair of neighbouring zoom values, back and forth
            std::vector<double> stepMs;
            for (int pair = 1; pair < 5; ++pair)
                for (int step = 0; step < kStepsPerPair; ++step)
                {
                    const double from = step % 2 == 0 ? pair : pair + 1;
                    slider.setValue(from, juce::sendNotificationSync);
                    const auto start = std::chrono::steady_clock::now();
                    slider.setValue(step % 2 == 0 ? pair + 1 : pair, juce::sendNotificationSync);
                    // the step ends with the viewport's area painted as the window shows it
                    viewport.createComponentSnapshot(viewport.getLocalBounds());
                    stepMs.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                    dispatchFor(1);
                }
            slider.setValue(5.0, juce::sendNotificationSync);
            dispatchFor(600);
            const long atZoom5 = peakResidentKilobytes();

            std::printf("sound map zoom, %d presets\n", kPresetCount);
            std::printf("  one zoom step: median %.2f ms, largest %.2f ms (%zu steps between zoom 1 and 5)\n",
                        median(stepMs), *std::max_element(stepMs.begin(), stepMs.end()), stepMs.size());
            std::printf("  peak resident memory: %.1f MB before zooming, %.1f MB at zoom 5 (+%.1f MB)\n",
                        (double)before / 1024.0, (double)atZoom5 / 1024.0, (double)(atZoom5 - before) / 1024.0);
            const juce::Image& snapshot = browser.getNavigator().getSnapshot();
            std::printf("  navigator picture: %d x %d pixels\n", snapshot.getWidth(), snapshot.getHeight());
            window.reset();
        }
        host.close();
    }
    root.deleteRecursively();
    if (atoms != nullptr)
        XCloseDisplay(atoms);
    return result;
}
