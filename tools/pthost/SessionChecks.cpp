/*
 * Drives an insert through its host interface and writes what happened to the report stream. The
 * two checks return a verdict, while the two exercises only report. Chunks are read through one
 * helper that answers empty on failure, so a chunk that cannot be saved counts as not restored.
 */
#include "tools/pthost/SessionChecks.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Gives the whole chunk, header included, or an empty vector when the insert reports an error or a
// size too small for the header.
std::vector<uint8_t> readChunk(ptsdk::IEffectProcessHost& insert, ptsdk::OSType id)
{
    int32_t size = 0;
    if (insert.getChunkSize(id, &size) != ptsdk::kNoErr || size < ptsdk::kChunkHeaderSize)
        return {};
    std::vector<uint8_t> chunk((size_t)size);
    // The header carries the buffer's size into the call; afterwards it is read again, and the
    // result takes the length the insert left there.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size = size;
    if (insert.getChunk(id, chunk.data()) != ptsdk::kNoErr)
        return {};
    chunk.resize((size_t)reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size);
    return chunk;
}

// The chunk's bytes after its header, which belongs to the host.
std::vector<uint8_t> contentOf(const std::vector<uint8_t>& chunk)
{
    return chunk.size() < (size_t)ptsdk::kChunkHeaderSize
               ? std::vector<uint8_t> {}
               : std::vector<uint8_t>(chunk.begin() + ptsdk::kChunkHeaderSize, chunk.end());
}

} // namespace

void exerciseControls(ptsdk::IEffectProcessHost& insert, std::ostream& report)
{
    const int32_t count = insert.getNumControls();
    for (int32_t index = 1; index <= count; ++index)
    {
        // Controls are numbered from 1; the master bypass is left to checkBypass.
        if (index == insert.getMasterBypassControl())
            continue;
        double value = 0.0;
        insert.getControlValue(index, &value);
        insert.touchControl(index);
        // The value just read goes back between touch and release, so no setting is asked to
        // change.
        insert.setControlValue(index, value);
        insert.releaseControl(index);
    }
    constexpr int32_t kHighlighted = 7;
    constexpr int32_t kBlue = 3;
    insert.setControlHighlight(kHighlighted, true, kBlue);
    insert.setControlHighlight(kHighlighted, false, kBlue);
    report << "controls: touched, set and released " << count - 1 << "; control " << kHighlighted
           << " highlighted in blue and cleared\n";
}

bool checkBypass(ptsdk::IEffectProcessHost& insert, int blockSize, std::ostream& report)
{
    const int32_t bypass = insert.getMasterBypassControl();
    std::vector<std::vector<float>> in(2, std::vector<float>((size_t)blockSize));
    // A ramp of 64 steps from -0.5 to 0.484375, with the right channel 7 steps ahead: the first
    // samples are -0.5 and -0.390625, so swapped channels would show.
    for (size_t c = 0; c < in.size(); ++c)
        for (size_t i = 0; i < in[c].size(); ++i)
            in[c][i] = (float)((i + c * 7) % 64) / 64.0f - 0.5f;
    // 9.0 lies outside the ramp, so an insert that writes no output fails the comparison.
    std::vector<std::vector<float>> out(2, std::vector<float>((size_t)blockSize, 9.0f));
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};

    insert.setControlValue(bypass, 1.0);
    insert.render(inputs, outputs, blockSize);
    insert.setControlValue(bypass, 0.0);
    // Exact equality, with no tolerance: even a gain of 0.999 fails.
    const bool passed = out == in;
    report << "bypass: " << (passed ? "input passed through unchanged" : "OUTPUT DIFFERS FROM INPUT") << "\n";
    return passed;
}

bool checkChunksCarryOver(ptsdk::IEffectProcessHost& from, ptsdk::IEffectProcessHost& to, std::ostream& report)
{
    bool same = true;
    // A failed chunk does not stop the loop, so the report covers them all; with no chunks the
    // check passes.
    for (int32_t number = 0; number < from.getNumChunks(); ++number)
    {
        const ptsdk::OSType id = from.getChunkID(number);
        char name[128];
        from.getChunkName(id, name, sizeof name);
        const std::vector<uint8_t> saved = readChunk(from, id);
        const int32_t loaded = saved.empty() ? ptsdk::kErrFailed : to.setChunk(id, saved.data());
        // The second insert is read back, because a good code from setChunk alone does not prove
        // that the content arrived.
        const bool identical = loaded == ptsdk::kNoErr && contentOf(readChunk(to, id)) == contentOf(saved);
        report << "chunk \"" << name << "\": " << saved.size() << " bytes, "
               << (identical ? "restored identically" : "NOT RESTORED (code " + std::to_string(loaded) + ")") << "\n";
        same = same && identical;
    }
    return same;
}

void exerciseEditor(ptsdk::IEffectProcessHost& insert, HostDisplay& display, std::ostream& report)
{
    ptsdk::PlugInRect rect;
    insert.getViewRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    report << "editor: " << width << " x " << height;
    ptsdk::ViewPort* port = display.openPlugInWindow(width, height);
    if (port == nullptr)
    {
        report << ", no display: not opened\n";
        return;
    }
    const int32_t opened = insert.setViewPort(port);
    if (opened != ptsdk::kNoErr)
    {
        report << ", opening failed with code " << opened << "\n";
        display.closePlugInWindow();
        return;
    }
    // 20 rounds with 20 ms of sleep give the editor at least 400 ms of idle time before it is
    // drawn.
    for (int i = 0; i < 20; ++i)
    {
        insert.idle();
        display.sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    insert.draw(rect);
    ptsdk::EditorEvent event;
    event.what = ptsdk::EditorEvent::kMouseDown;
    event.h = (int16_t)(width / 2);
    event.v = (int16_t)(height / 2);
    insert.mouseDown(event);
    event.what = ptsdk::EditorEvent::kKeyDown;
    event.message = '+';
    // Only the answer to key-down is reported; key-up follows so that the key is not left held.
    const bool keyTaken = insert.key(event);
    event.what = ptsdk::EditorEvent::kKeyUp;
    insert.key(event);
    // The insert gives up the view port while the window still exists.
    insert.setViewPort(nullptr);
    display.closePlugInWindow();
    report << ", opened in the plug-in window, idled, drawn, clicked, key '+' " << (keyTaken ? "taken" : "not taken")
           << ", closed\n";
}
