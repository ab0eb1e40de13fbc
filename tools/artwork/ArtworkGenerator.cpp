/*
 * Runs the whole artwork build in three stages: draw on the calling thread, encode on worker
 * threads, then write the files on the calling thread again. The stages are joined by index:
 * images[i], encoded[i] and kBitmapTable[i] belong to the same picture, so none of these may be
 * reordered. A failure in any stage leaves run() as an exception and no report is returned.
 */
#include "tools/artwork/ArtworkGenerator.h"

#include "resources/BitmapTable.h"
#include "tools/artwork/ArtworkCatalogue.h"
#include "tools/artwork/EmbedSourceWriter.h"
#include "tools/artwork/PngWriter.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeFile(const juce::File& file, const void* data, std::size_t size)
{
    // Written beside the target and moved into place, so an interrupted run leaves no torn file.
    const auto temporary = file.getSiblingFile(file.getFileName() + ".part");
    if (!temporary.replaceWithData(data, size) || !temporary.moveFileTo(file))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

} // namespace

ArtworkGenerator::Report ArtworkGenerator::run(const std::string& folder)
{
    Report report;
    // A relative folder is taken from the working directory; an absolute path is used as it is.
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile(folder);
    const auto pngFolder = root.getChildFile("png");
    if (!pngFolder.createDirectory())
        throw std::runtime_error("cannot create " + pngFolder.getFullPathName().toStdString());

    const auto drawStart = std::chrono::steady_clock::now();
    ArtworkCatalogue catalogue;
    std::vector<juce::Image> images;
    images.reserve(resources::kBitmapTable.size());
    // Drawing stays on one thread because the catalogue's stores are shared between pictures and
    // not locked.
    for (const auto& info : resources::kBitmapTable)
    {
        auto image = catalogue.draw(info);
        if (image.getWidth() != info.width || image.getHeight() != info.height)
            throw std::logic_error("picture " + std::to_string(info.id) + " drawn at the wrong size");
        images.push_back(std::move(image));
    }
    report.drawSeconds = secondsSince(drawStart);

    const auto encodeStart = std::chrono::steady_clock::now();
    // Sized before the workers start, so each result goes into its own element without a lock and
    // no element moves.
    std::vector<std::vector<unsigned char>> encoded(images.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        // The atomic counter gives each index to one worker. With three pictures the workers take
        // 0, 1 and 2, and a worker that draws 3 or more ends.
        for (std::size_t i = next++; i < images.size(); i = next++)
        {
            try
            {
                encoded[i] = PngWriter::encode(images[i]);
            }
            catch (...)
            {
                // An exception leaving a thread's function would end the program, so it is stored
                // for the caller. If several pictures fail, the last one stored is reported; the
                // other pictures are still encoded.
                const std::lock_guard<std::mutex> lock(failureLock);
                failure = std::current_exception();
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown, and at least one worker is
    // needed.
    std::vector<std::thread> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (auto& t : workers)
        t = std::thread(work);
    for (auto& t : workers)
        t.join();
    // Read without the lock, which is sound only after the joins above.
    if (failure)
        std::rethrow_exception(failure);
    report.encodeSeconds = secondsSince(encodeStart);

    std::vector<EmbedSourceWriter::Entry> entries;
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const int id = resources::kBitmapTable[i].id;
        const auto file = pngFolder.getChildFile(juce::String(id) + ".png");
        writeFile(file, encoded[i].data(), encoded[i].size());
        // The entry points into encoded, which must stay unchanged until the source text is built.
        entries.push_back({id, file.getFullPathName().toStdString(), &encoded[i]});
        report.pngBytes += encoded[i].size();
    }
    const auto source = EmbedSourceWriter::source(entries);
    // Comes after the PNG files, so a run that fails earlier leaves an existing source file
    // untouched.
    writeFile(root.getChildFile("BitmapData.cpp"), source.data(), source.size());
    report.pictures = static_cast<int>(images.size());
    return report;
}
