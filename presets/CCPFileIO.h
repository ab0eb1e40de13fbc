#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ProductSettings;

// Every file of the preset library is read, written, listed, created, moved and deleted through
// this interface. Relative paths are taken from the user data folder. An object serves one
// operation: it is created, opens at most one file at a time, and is deleted when done.
class CCPFileIO
{
public:
    static constexpr int kNameSize = 256;
    using NameBuffer = char[kNameSize];

    static constexpr int kOpenFailed = -1;
    static constexpr int kNoInput = -14;
    static constexpr int kStringTooLong = -16;
    static constexpr int kNothingOpen = -20;
    static constexpr int kFailed = -21;
    static constexpr int kEndOfInput = -27;
    static constexpr int kWriteRefused = -29;
    static constexpr int kNotRegularFile = -30;
    static constexpr int kFileTooLarge = -31;

    static constexpr int kStateOpen = 0;
    static constexpr int kStateClosed = 2;

    // The largest file of each kind that an open takes for reading and for writing over: a file
    // above its limit is no file of the library however it came there, and is left as it is.
    // A name file holds one name of at most kMaxEntryNameLength bytes and a mark.
    static constexpr std::uint64_t kMaxNameFileSize = 64 * 1024;
    // A preset file ("Parametres") written from a program record holds three names, the preset's
    // attributes and some 300 lines of a key and a number: about 12 KB.
    static constexpr std::uint64_t kMaxParameterFileSize = 1024 * 1024;
    // Any other file: bank files and the caches take a few KB per preset, so a file this large
    // would hold some ten thousand presets.
    static constexpr std::uint64_t kMaxFileSize = 64 * 1024 * 1024;

    // A new file-access object over the given settings; the caller deletes it.
    static CCPFileIO* create(ProductSettings* context);

    explicit CCPFileIO(ProductSettings* context) : context_(context) {}
    virtual ~CCPFileIO() = default;

    CCPFileIO(const CCPFileIO&) = delete;
    CCPFileIO& operator=(const CCPFileIO&) = delete;

    // Told once the user has answered a chooser: 0 with the chosen file open (for reading after an
    // import chooser, for writing after an export chooser), else the failure: kFailed when the
    // user cancelled, or refused to replace a file, or the chooser told the user why it refused
    // the file; kOpenFailed when the chosen file could not be opened. An import chooser tells
    // kNotRegularFile for a chosen entry that is no regular file and kFileTooLarge for a file
    // larger than kMaxFileSize in place of kOpenFailed. fileName is the chosen file's name after
    // an import chooser.
    using ChoiceDone = std::function<void(int result, const std::string& fileName)>;

    // Choosers; extension null means the bank file extension. Each returns at once and tells
    // done later; the object must live until then. The file an export chooser opens replaces a
    // file of any size, and is written no larger than kMaxFileSize, which the import reads.
    virtual void chooseImportFile(void* owner, const char* extension, const char* description, ChoiceDone done) = 0;
    virtual void chooseExportFile(const char* suggestedName, const char* extension, void* reserved,
                                  ChoiceDone done) = 0;

    // A file opened for writing ("w" in the mode) is written beside its place and takes it only
    // when it is closed whole and on the disk. Any other mode opens a regular file for reading.
    // Either open refuses, with a line in the log, an entry that is not a regular file or a file
    // larger than the limit of its kind, told by its name (kMaxNameFileSize for "NomPreset",
    // "NomBanque" and "NomInstrument", kMaxParameterFileSize for "Parametres", else
    // kMaxFileSize): a FIFO would hold the reader for ever, a huge file take seconds and its size
    // in memory. A file is not written larger than that limit either, so every file written is
    // read again.
    virtual int open(const char* relativePath, const char* mode) = 0;
    virtual int openAbsolute(const char* path, const char* mode) = 0;
    // Ends the open file. For a file opened for writing, 0 only when it now holds every byte
    // written; else kWriteRefused, and whatever was in its place stays as it was.
    virtual int close() = 0;
    // Ends the open file without keeping what was written to it: whatever was in its place stays
    // as it was. For a file opened for reading, the same as close.
    virtual int abandon() = 0;
    // For a file opened for writing: writes what is left and syncs the file to the disk beside its
    // place, where it waits for the close, which then only renames it into place. Files that are
    // to change together are each finished first and then closed one right after the other. 0, or
    // kWriteRefused with the write dropped as by abandon. For a file opened for reading, 0; with
    // nothing open, kNothingOpen.
    virtual int finishAside() = 0;
    virtual int write(const void* data, int size, int count) = 0;
    // True, until the file is closed or abandoned, once a write was refused because it would have
    // made the file larger than the limit of its kind.
    virtual bool isOverSizeLimit() = 0;
    virtual int read(void* buffer, int size, int count) = 0;
    virtual bool isEndOfFile() = 0;

    virtual int deleteFile(const char* relativePath) = 0;
    virtual int createFolder(const char* relativeParent, const char* name) = 0;
    virtual int deleteFolder(const char* relativePath) = 0;
    virtual int renameEntry(const char* relativeFolder, const char* oldName, const char* newName) = 0;
    virtual int reservedA(const char* first, const char* second) = 0;
    virtual int reservedB(const char* sourcePath, const char* destinationPath) = 0;

    virtual int skipLine(int size, char* buffer) = 0;
    virtual int readLineInt(int* out) = 0;
    virtual int readFloat(float* out) = 0;
    virtual int readInt(int* out) = 0;
    // Reads the next token into buffer, keeping at most capacity - 1 bytes and a terminator.
    virtual int readToken(char* buffer, int capacity) = 0;
    virtual int tell(int* out) = 0;
    virtual int seek(int position) = 0;
    virtual int getState() = 0;
    virtual void flush() = 0;

    virtual int countFiles(const char* relativeFolder) = 0;
    virtual int countFolders(const char* relativeFolder) = 0;
    virtual int listFiles(const char* relativeFolder, int n, NameBuffer* names) = 0;
    virtual int listFolders(const char* relativeFolder, int n, NameBuffer* names) = 0;
    virtual int listEntries(const char* relativeFolder, int n, NameBuffer* names) = 0;

    virtual void getUserDataFolder(std::string& out) = 0;

    // Big-endian integers and length-prefixed strings through write and read.
    int writeU16BE(std::uint16_t value);
    int readU16BE(std::uint16_t* out);
    int writeU32BE(std::uint32_t value);
    int readU32BE(std::uint32_t* out);
    int writeString(const std::string& text);
    int readString(std::string& out);

    // Probes through a fresh object over the same settings.
    bool fileExists(const char* relativePath);
    bool folderContains(const char* relativeFolder, const char* name);

protected:
    ProductSettings* getContext() const { return context_; }

private:
    ProductSettings* context_;
};
