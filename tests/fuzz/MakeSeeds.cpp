// Writes the starting corpus of every fuzz target, each input made by the system's own writers:
//     vanthor-fuzz-seeds <folder>
// makes one sub-folder per target (chunk, midi, parametres, bankfile, treecache, sysex,
// presetcache, controlfiles, preferences, namefiles, controlmapnames, mapbackground, library,
// autoloadrecord).

#include "tests/fuzz/FuzzSupport.h"
#include "tests/presets/SysexDumpWriter.h"

#include "plugin/ControlMap.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/RefCountedSingleton.h"
#include "plugin/VanthorV.h"
#include "plugin/jucePreferencesManagerImplementation.h"
#include "presets/AutoloadRecord.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/PresetDatabase.h"
#include "presets/PresetParameterFile.h"
#include "presets/SysexDumpReader.h"
#include "soundmap/PresetMapData.h"

#include <png.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// main sets this once, before the first seeding function runs. seed() builds its paths on it, and
// librarySeeds() also reads a finished seed back from it.
juce::File corpus;

// The input lands at corpus/target/name, so two seeds of one target need different names. The
// bytes go in as they are, and a zero byte inside them is as good as any other.
void seed(const char* target, const std::string& name, const std::string& bytes)
{
    fuzz::writeFile(corpus.getChildFile(target).getChildFile(name), bytes);
}

// The block's size is handed to the string along with the pointer, so binary files with zero bytes
// come back at full length instead of ending at the first zero.
std::string readFile(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// What a writer puts into a file of the scratch folder.
std::string written(const std::function<void(CCPFileIO&)>& write)
{
    // One fixed file name serves each call. That works because the file is read and deleted before
    // the function returns, so a write callback must not call written() itself.
    const juce::File file = fuzz::scratch().getChildFile("seed");
    {
        // The inner braces end the file access, after its explicit close(), before the file is
        // read below. Reading earlier could miss bytes that are still buffered.
        const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));
        io->openAbsolute(file.getFullPathName().toRawUTF8(), "wb");
        write(*io);
        io->close();
    }
    const std::string bytes = readFile(file);
    file.deleteFile();
    return bytes;
}

// The range constructor copies byte for byte and does not stop at a zero, which the sysex records
// contain.
std::string asText(const sysextest::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Four bytes: the delay in steps of four, then the three MIDI bytes. A delta of 8 is stored as 2
// and one of 40 as 10; a remainder is dropped, and 1020 is the largest delta that one byte holds.
std::string midiEvent(int delta, int status, int data1, int data2)
{
    return {static_cast<char>(delta / 4), static_cast<char>(status), static_cast<char>(data1), static_cast<char>(data2)};
}

// Has the same four-byte length as midiEvent(), so events and block ends can be strung together
// freely. The frame count is stored less one, high byte first: 256 becomes 0x00 0xFF and 1024
// becomes 0x03 0xFF. It must therefore lie between 1 and 65536.
std::string blockEnd(int frames)
{
    return {static_cast<char>(fuzz::kBlockEnd), static_cast<char>((frames - 1) >> 8), static_cast<char>((frames - 1) & 0xFF), 0};
}

void chunkSeeds()
{
    const std::string chunk = fuzz::startChunk();
    // A char plus a string puts a single byte in front. The two start seeds hold the same chunk
    // and differ in that leading byte alone.
    seed("chunk", "start", '\0' + chunk);
    seed("chunk", "start-exchange", '\1' + chunk);
    auto* plugin = static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(fuzz::host().getEffect()));
    // The changes come after the start chunk was taken above, so that one still shows the
    // untouched state. Parameters 156, 144 and 5 get the same values here as in changedRecord().
    for (const auto& [index, value] : {std::pair {156, 2.0f}, {144, 1.0f}, {5, 1.0f}, {3, 0.7f}, {107, 0.9f}, {130, 1.0f}, {135, 1.0f}})
        plugin->setParameter(index, value);
    void* data = nullptr;
    // The call returns the size and points data at the chunk. The bytes are copied with that size
    // at once, before anything else is asked of the instance.
    const intptr_t size = fuzz::host().dispatch(vst::effGetChunk, 0, 0, &data);
    seed("chunk", "hybrid", '\0' + std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
}

void midiSeeds()
{
    // Three notes begin in the first block. After it, note 60 ends with a note-off and note 64
    // with a note-on of velocity 0, which MIDI treats as a release, while note 67 stays held
    // through the second block.
    seed("midi", "chord", midiEvent(0, 0x90, 60, 100) + midiEvent(8, 0x90, 64, 90) + midiEvent(40, 0x90, 67, 80)
                              + blockEnd(256) + midiEvent(0, 0x80, 60, 0) + midiEvent(0, 0x90, 64, 0) + blockEnd(512));
    // Modulation wheel, pitch bend, channel pressure and sustain pedal are set before the note
    // starts. The closing controller 123, all notes off, follows the last block end, so this input
    // finishes on an event with no block behind it.
    seed("midi", "controllers", midiEvent(0, 0xB0, 1, 64) + midiEvent(0, 0xE0, 0, 0x7F) + midiEvent(0, 0xD0, 100, 0)
                                    + midiEvent(0, 0xB0, 64, 127) + midiEvent(0, 0x90, 48, 127) + blockEnd(1024)
                                    + midiEvent(0, 0xB0, 123, 0));
    // Controllers 101 and 100 select registered parameter 0, the pitch bend range, and only then
    // does data entry set it to 12 semitones. The bend sent after the note is the largest
    // possible, 0x7F * 128 + 0x7F = 16383.
    seed("midi", "bend-range", midiEvent(0, 0xB0, 101, 0) + midiEvent(0, 0xB0, 100, 0) + midiEvent(0, 0xB0, 6, 12)
                                   + midiEvent(0, 0x90, 36, 100) + midiEvent(0, 0xE0, 0x7F, 0x7F) + blockEnd(512));
    // The non-registered parameter is selected with controllers 99 and 98 before data entry gives
    // it a value. The event spelled out in bytes equals midiEvent(512, 0xF0, 1, 2), since 512 / 4
    // is 0x80; its status is the one that opens a system exclusive message.
    seed("midi", "nrpn-and-programs", midiEvent(0, 0xB0, 99, 1) + midiEvent(0, 0xB0, 98, 2) + midiEvent(0, 0xB0, 6, 50)
                                          + midiEvent(0, 0xC0, 3, 0) + midiEvent(0, 0xB0, 0, 1) + midiEvent(0, 0xB0, 32, 0)
                                          + std::string {'\x80', '\xF0', 0x01, 0x02} + blockEnd(128));
}

// The record is reset first, so what is not stored here has its default value. Both the changed
// parameter file and the preset of the library seeds are made from it.
ProgramRecord changedRecord()
{
    ProgramRecord record;
    resetProgramRecord(record);
    record.storeParameter(17, 0.3f);
    record.storeParameter(144, 1.0f);
    record.storeParameter(156, 2.0f);
    record.storeParameter(5, 1.0f);
    record.setMatrixLine(3, 0x5A5);
    return record;
}

void parametresSeeds()
{
    ProgramRecord defaults;
    resetProgramRecord(defaults);
    // No CPreset is passed here, whereas the second seed passes one with a name and an attribute,
    // so the two files differ by more than their parameter values.
    seed("parametres", "defaults", written([&](CCPFileIO& io) { PresetParameterFile::write(io, "Bank", "Sub", "Preset", nullptr, defaults); }));
    CPreset preset;
    preset.setName("Preset");
    preset.addAttribute("category=pad");
    const ProgramRecord changed = changedRecord();
    seed("parametres", "changed", written([&](CCPFileIO& io) { PresetParameterFile::write(io, "Bank", "Sub", "Preset", &preset, changed); }));
}

// One byte for the kind, then its arguments with nothing between them. An operation without
// arguments is that single byte, and a session is simply such strings joined.
std::string operation(fuzz::LibraryOperation kind, const std::string& arguments = {})
{
    return static_cast<char>(kind) + arguments;
}

// The count-and-character constructor gives a string of exactly one byte even for level 0, where a
// conversion from a C string would give an empty one.
std::string level(int level)
{
    return std::string(1, static_cast<char>(level));
}

// A length byte goes in front of the text, so "Leads" becomes 5 followed by its five letters. One
// byte limits the text to 255 bytes.
std::string name(const std::string& text)
{
    return static_cast<char>(text.size()) + text;
}

// Toolbar sessions on the target's scratch library, and the import of a bank file.
void libraryOperationSeeds(const std::string& bankFile)
{
    // A save follows the first three renames, and a fourth rename comes after it with a name of 41
    // bytes, whose length byte is therefore 41.
    seed("library", "renames",
         operation(fuzz::kRename, level(2) + name("Warm0")) + operation(fuzz::kRename, level(1) + name("Leads"))
             + operation(fuzz::kRename, level(0) + name("Keys0")) + operation(fuzz::kSave)
             + operation(fuzz::kRename, level(2) + name(std::string(41, 'n'))));
    // The braces make a string of the three bytes 0, 1 and 0, zeros included. Between the
    // creations, exports are made at levels 0, 1 and 2 in turn.
    seed("library", "export-and-create",
         operation(fuzz::kExportAndImport, level(0)) + operation(fuzz::kSelect, std::string {0, 1, 0})
             + operation(fuzz::kExportAndImport, level(1)) + operation(fuzz::kCreate, level(2))
             + operation(fuzz::kExportAndImport, level(2)) + operation(fuzz::kCreate, level(1))
             + operation(fuzz::kDelete, level(2)) + operation(fuzz::kCreate, level(0)) + operation(fuzz::kDelete, level(0)));
    // Bank 5 of the two banks and "All" is "All": each export writes the part that holds its
    // current preset.
    seed("library", "export-from-all",
         operation(fuzz::kSelect, std::string {5, 0, 0}) + operation(fuzz::kExportAndImport, level(0))
             + operation(fuzz::kSelect, std::string {5, 0, 2}) + operation(fuzz::kExportAndImport, level(1))
             + operation(fuzz::kExportAndImport, level(2)));
    // Low byte first, unlike the frame count in blockEnd(): a bank file of 600 bytes, 0x258, gives
    // 0x58 0x02. Two bytes can describe at most 65535, so the bank made in librarySeeds() has to
    // stay small.
    const std::string length {static_cast<char>(bankFile.size() & 0xFF), static_cast<char>(bankFile.size() >> 8)};
    seed("library", "import", operation(fuzz::kImport, length + bankFile) + operation(fuzz::kSelect, std::string {2, 0, 0})
                                   + operation(fuzz::kRename, level(0) + name("Bank")));
}

// One bank of one sub-bank of one preset on disk, as the database makes them.
void librarySeeds()
{
    // Whatever earlier seeds left in the folder goes first, so the bank created below is the only
    // one on disk and has the indices 0, 0, 0.
    const juce::File save = fuzz::userData().getChildFile("save");
    save.deleteRecursively();
    {
        PresetDatabase database(fuzz::settings());
        std::string bank = "Bank";
        std::string subBank = "Sub";
        std::string preset = "Preset";
        database.createBank(bank, subBank, preset);
        const ProgramRecord record = changedRecord();
        // A null result skips the parameter file only; the seeds below are still made. The
        // explicit close() finishes the file before the export reads the folder.
        std::unique_ptr<CCPFileIO> io(database.openParametersForWrite(0, 0, 0));
        if (io != nullptr)
        {
            PresetParameterFile::write(*io, bank.c_str(), subBank.c_str(), preset.c_str(), nullptr, record);
            io->close();
        }
        // This has to come before clearLists(), while the database still lists the new bank.
        seed("treecache", "library", written([&](CCPFileIO& file) { database.writeCache(&file, false); }));
        database.clearLists();
    }
    // The export starts from the preset folder on disk, with bank 0 chosen and -1 for the other
    // two levels, so the folder must not be deleted before it has run.
    seed("bankfile", "bank", written([](CCPFileIO& io) {
             CBank(fuzz::settings()).exportFromFolderTree(&io, CBank::kExportBank, fuzz::settings()->getPresetFolder(), 0, -1, -1);
         }));
    // Two nested joins carry three parts: the name file in the bank's folder, then the sub-bank's,
    // then the preset's. Note that NomPreset is the file of the bank level.
    seed("namefiles", "library",
         fuzz::Parts::join(readFile(save.getChildFile("P0/NomPreset")),
                           fuzz::Parts::join(readFile(save.getChildFile("P0/B0/NomBanque")),
                                             readFile(save.getChildFile("P0/B0/I0/NomInstrument")))));
    // Reads the bankfile seed written above, so that seed has to exist by now.
    libraryOperationSeeds(readFile(corpus.getChildFile("bankfile/bank")));
    save.deleteRecursively();
}

void sysexSeeds()
{
    sysextest::Van5Record van5 {};
    // Gives neighbouring bytes different values over the whole range: byte 15 is 255, and byte 16
    // is 272 - 256 = 16.
    for (std::size_t i = 0; i < van5.size(); ++i)
        van5[i] = static_cast<std::uint8_t>(17 * i);
    seed("sysex", "van5", asText(sysextest::concat({sysextest::van5Message(0, van5), sysextest::van5Message(9, van5)})));
    // One packed record serves both VS seeds: once by itself as program 5, then a hundred times
    // over in the message for all programs, 100 * 82 = 8200 bytes of records.
    const auto vsRecord = sysextest::VsRecordPacker().name({1, 2, 3}).set(0, 7, 31).set(21, 7, 127).record();
    seed("sysex", "vs-one", asText(sysextest::vsMessage(5, {vsRecord})));
    seed("sysex", "vs-all", asText(sysextest::vsMessage(SysexDumpReader::kVsAllPrograms,
                                                          std::vector<std::array<std::uint8_t, 82>>(100, vsRecord))));
}

void presetCacheSeeds()
{
    PresetMapData map;
    PresetMapRecord record;
    record.id = 1001001;
    record.type = 9;
    record.x = 100.5f;
    record.y = 1023.0f;
    record.setName("SoftPad");
    record.setBank("Factory");
    map.add(record);
    // The same variable is used again, so the second entry keeps the y position and the bank of
    // the first; id, type, x and name are new.
    record.id = 1001002;
    record.type = 3;
    record.x = 0.0f;
    record.setName("Lead");
    map.add(record);
    // librarySeeds() removed this folder at its end, so it is made again before the cache is
    // written into it.
    fuzz::userData().getChildFile("save").createDirectory();
    map.writeCache("save/presetCache.dat", fuzz::settings());
    seed("presetcache", "two", readFile(fuzz::userData().getChildFile("save/presetCache.dat")));
}

// A picture of the map's size in one of the layouts a PNG can have, drawn as smooth ramps.
std::string mapSizedPng(png_uint_32 format)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = PresetMapData::kMapSize;
    image.height = PresetMapData::kMapSize;
    image.format = format;
    // Only a palette format needs colour map entries. With 0 entries the colour map's size below
    // is 0 too, and the vector stays empty.
    image.colormap_entries = (format & PNG_FORMAT_FLAG_COLORMAP) != 0 ? 256 : 0;
    // The stride counts components, not bytes, so it is multiplied by their size. Linear RGB has 3
    // components of 2 bytes, 6 bytes a pixel, while a palette index takes one.
    const std::size_t rowBytes = PNG_IMAGE_ROW_STRIDE(image) * PNG_IMAGE_PIXEL_COMPONENT_SIZE(format);
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // Row 40, byte 80 gets 10 + 10 = 20. The mask wraps the sum at 256, and with 256 palette
    // entries each value is also a valid index.
    for (std::size_t row = 0; row < image.height; ++row)
        for (std::size_t i = 0; i < rowBytes; ++i)
            pixels[row * rowBytes + i] = static_cast<png_byte>((row / 4 + i / 8) & 0xFF);
    std::vector<png_byte> colourMap(PNG_IMAGE_COLORMAP_SIZE(image));
    for (std::size_t i = 0; i < colourMap.size(); ++i)
        colourMap[i] = static_cast<png_byte>(i * 7);
    // The first call only measures and the second writes into a buffer of that size. The row
    // stride of 0 stands for tightly packed rows. If either call fails the function returns an
    // empty string.
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, colourMap.data()) == 0)
        return {};
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colourMap.data()) == 0)
        return {};
    // The second call puts the number of bytes really written into size, and the string is cut to
    // it.
    bytes.resize(size);
    return bytes;
}

void mapBackgroundSeeds()
{
    PresetMapData map;
    PresetMapRecord record;
    record.type = 1;
    record.x = 200.0f;
    record.y = 300.0f;
    map.add(record);
    record.type = 7;
    record.x = 800.0f;
    map.add(record);
    auto* plugin = static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(fuzz::host().getEffect()));
    fuzz::userData().getChildFile("save").createDirectory();
    // The picture is written to the plug-in's own background path, which is why the line below
    // asks the instance for that path instead of building it.
    map.saveBackgroundPng(*plugin);
    // the first byte asks the target to make the checksums right
    seed("mapbackground", "map", '\1' + readFile(juce::File(plugin->getMapBackgroundPath(true))));

    // Only the palette layout has the colour map flag that mapSizedPng() looks at.
    const std::pair<const char*, png_uint_32> layouts[] = {
        {"grey", PNG_FORMAT_GRAY},           {"grey-alpha", PNG_FORMAT_GA},
        {"rgba", PNG_FORMAT_RGBA},           {"linear-16-bit", PNG_FORMAT_LINEAR_RGB},
        {"palette", PNG_FORMAT_RGB_COLORMAP},
    };
    for (const auto& [name, format] : layouts)
        seed("mapbackground", name, '\1' + mapSizedPng(format));
}

void controlSeeds()
{
    // An emptied folder means that the repository meets Map.xml and nothing else when it is
    // pointed here.
    const juce::File folder = fuzz::userData().getChildFile("control");
    folder.deleteRecursively();
    folder.createDirectory();
    ControlMap map(3, "Map");
    map.assign(1, 20, 144);
    map.setEntryMin(1, 20, 144, 0.25f);
    map.setEntryMax(1, 20, 144, 1.0f);
    map.assign(2, 128 + 5, 17);
    map.saveToFile(folder.getChildFile("Map.xml"));
    {
        // The braces let go of the repository before the files are read. Its properties file is
        // written when the last user goes, so reading inside them would be too early.
        RefCountedSingleton<ControlMapRepository>::Ptr repository = RefCountedSingleton<ControlMapRepository>::getInstance();
        repository->setFolder(folder.getFullPathName());
    }
    seed("controlfiles", "map-and-defaults",
         fuzz::Parts::join(readFile(folder.getChildFile("Map.xml")),
                           readFile(folder.getChildFile(ControlMapRepository::kPropertiesFileName))));
    folder.deleteRecursively();
}

// Names as the MIDI-learn menu or the control folder may give them: plain, read as paths by
// JUCE, refused, not text, and at the longest a map file can take.
void controlMapNameSeeds()
{
    // A hex escape swallows each hex digit that follows it, so the character after one must not be
    // such a digit: the t in the accented name and the L after the byte order mark end theirs. The
    // text that is not UTF-8 begins with a continuation byte, which cannot start a character.
    const std::pair<const char*, std::string> names[] = {
        {"plain", "Live"},
        {"home-folder", "~Live"},
        {"home-of-root", "~root"},
        {"dots", "..Live"},
        {"separator", "a/b"},
        {"not-utf8", "\x81\xF0" + std::string(9, '\xFF')},
        {"accented", "Lead \xC3\xA9t\xC3\xA9"},
        {"byte-order-mark", "\xEF\xBB\xBFLive"},
        {"longest", std::string(ControlMapRepository::kMaxNameBytes, 'n')},
    };
    for (const auto& [label, name] : names)
        seed("controlmapnames", label, name);
}

void preferenceSeeds()
{
    const juce::File file = fuzz::userData().getChildFile("VanthorV.prefs");
    jucePreferencesManagerImplementation& store = jucePreferencesManagerImplementation::getInstance();
    // load() ties the store to this file before the values are set, and flush() has to run before
    // the file is read back.
    store.load(file.getFullPathName());
    const int off = 0;
    const int on = 1;
    store.setValue("AnimOn", off);
    store.setValue("PopupWhenOver", on);
    store.setValue("AdaptProgramOn", off);
    store.flush();
    seed("preferences", "three-keys", readFile(file));
}

// Records of bank files with plain names and with names the record writes escaped.
void autoloadRecordSeeds()
{
    const juce::File file = fuzz::userData().getChildFile("autoload.dat");
    AutoloadRecord record;
    record.set("Pads.vanvbank", {412, 0x0123456789abcdefull});
    record.save(file);
    seed("autoloadrecord", "one", readFile(file));
    // The record still holds the Pads entry, so the second seed has three. This name brings a
    // space, a backslash, a line feed and a delete character; the next has UTF-8 letters, with
    // both numbers at the largest 64-bit value, 2^64 - 1.
    record.set("My Pad\\2\n\x7F.vanvbank", {0, 0});
    record.set("Caf\xC3\xA9 \xE2\x82\xAC.vanvbank", {18446744073709551615ull, 18446744073709551615ull});
    record.save(file);
    seed("autoloadrecord", "escaped", readFile(file));
    file.deleteFile();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 1;
    }
    // A relative argument is taken from the current folder; getChildFile() lets an absolute one
    // stand as it is.
    corpus = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // The control folder's repository is written back when its last user goes, so its seed is
    // made before the instance (which keeps one) exists.
    controlSeeds();
    controlMapNameSeeds();
    preferenceSeeds();
    chunkSeeds();
    midiSeeds();
    parametresSeeds();
    librarySeeds();
    sysexSeeds();
    presetCacheSeeds();
    mapBackgroundSeeds();
    autoloadRecordSeeds();
    // The instance is closed last because the chunk and map background seeds use it.
    fuzz::host().close();
    return 0;
}
