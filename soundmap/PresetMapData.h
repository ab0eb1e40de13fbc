#pragma once

#include "soundmap/PresetMapRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CCPFileIO;
class ISoundMapSupport;
class ProductSettings;

// The presets of the sound map in order, with the files behind the map: the cache
// "presetCache.dat" (one text line per record) and the background picture "mapBackground.png",
// in which every instrument type forms a coloured cloud around its presets.
class PresetMapData
{
public:
    static constexpr int kMapSize = 1024;

    using FeatureTable = std::vector<std::vector<float>>;
    using Points = std::vector<std::pair<float, float>>;

    const std::vector<PresetMapRecord>& getRecords() const { return records; }
    void add(const PresetMapRecord& record) { records.push_back(record); }
    void clear() { records.clear(); }

    // The first record with that id, or null.
    const PresetMapRecord* findById(int id) const;

    // Writes every record as one line, the whole file or nothing; false (with a line in the log)
    // when it could not be written, and false, with nothing written, once stopRequested answers
    // true, which is asked before each line.
    bool writeCache(const std::string& path, ProductSettings* context,
                    const std::function<bool()>& stopRequested = {}) const;
    // Replaces the records with those of the file; lines that do not parse are skipped. A file
    // that cannot be opened leaves the records as they are.
    void readCache(const std::string& path, ProductSettings* context);

    // Gives pair n to record n, in the order of the preset walk, and rewrites the cache; a stop
    // request ends the write as it ends writeCache.
    void setCoordinates(ISoundMapSupport& support, const Points& points,
                        const std::function<bool()>& stopRequested = {});
    // Gives pair n to record n, in the order of the preset walk, and writes nothing.
    void storeCoordinates(ISoundMapSupport& support, const Points& points);

    // The clouds as a 1024 x 1024 RGB picture (see MapBackgroundRenderer); a null image when it
    // cannot be made or when stopRequested answers true, which is asked every few milliseconds of
    // the drawing, on the calling thread.
    juce::Image renderBackground(const std::function<bool()>& stopRequested = {}) const;
    // Renders the picture and writes it in place of the old one, which stays whole unless the
    // new one is written complete. Nothing is written when the rendering stops or fails, nor when
    // stopRequested answers true while the picture is written. True when the new picture is in
    // place.
    bool saveBackgroundPng(ISoundMapSupport& support, const std::function<bool()>& stopRequested = {}) const;
    // Writes the cache and the picture of the records as one change: the picture is drawn, both
    // files are written whole and synced beside their places, and only then do they take their
    // places, one rename right after the other. A stop request, asked every few milliseconds of
    // the drawing and the writes and once more right before the renames, or a failure at any step
    // before them, leaves both files as they were. True when both new files are in place.
    bool saveCacheAndBackground(ISoundMapSupport& support, const std::function<bool()>& stopRequested = {}) const;
    // The picture of the file when it is a PNG of 1024 x 1024 pixels that decodes without error;
    // else a null image. A picture of another size is refused before its pixels are read, and an
    // entry that is not a regular file, or one larger than CCPFileIO::kMaxFileSize, before it is
    // opened or read, with a line in the log.
    static juce::Image readBackgroundPng(const std::string& path);

    // Reads the sound of every preset of the library in turn and makes one record and one feature
    // vector of each, in the order of the preset walk. The sweep is left early, between two
    // presets, once stopRequested answers true. The instance's sound and selection are left alone:
    // it plays on, and a preset chosen meanwhile (by MIDI, say) is put in place as always.
    void collectFeatures(ISoundMapSupport& support, FeatureTable& features,
                         const std::function<bool()>& stopRequested = {});

private:
    // One line per record into the open file; false, with the rest left out, once stopRequested
    // answers true, which is asked before each line.
    bool writeCacheLines(CCPFileIO& io, const std::function<bool()>& stopRequested) const;

    std::vector<PresetMapRecord> records;
};
