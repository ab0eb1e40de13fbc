#pragma once

#include "presets/CCPFileIO.h"

#include <cstdint>
#include <memory>
#include <string>

namespace juce
{
class BufferedInputStream;
class File;
}
class WholeFileWriter;

// File access on JUCE's File and stream classes: reading a regular file of a bounded size through a
// 4096-byte buffer, writing through a WholeFileWriter, paths as UTF-8 text.
class CJuceFileIO : public CCPFileIO
{
public:
    // maxFileSize stands for kMaxFileSize: the limit of the bank files, the caches and every other
    // file that its name does not give a smaller one (a test makes it small).
    explicit CJuceFileIO(ProductSettings* context, std::uint64_t maxFileSize = kMaxFileSize);
    // A file still open is closed as close() does.
    ~CJuceFileIO() override;

    void chooseImportFile(void* owner, const char* extension, const char* description, ChoiceDone done) override;
    void chooseExportFile(const char* suggestedName, const char* extension, void* reserved, ChoiceDone done) override;

    int open(const char* relativePath, const char* mode) override;
    int openAbsolute(const char* path, const char* mode) override;
    int close() override;
    int abandon() override;
    int finishAside() override;
    int write(const void* data, int size, int count) override;
    bool isOverSizeLimit() override;
    int read(void* buffer, int size, int count) override;
    bool isEndOfFile() override;

    int deleteFile(const char* relativePath) override;
    int createFolder(const char* relativeParent, const char* name) override;
    int deleteFolder(const char* relativePath) override;
    int renameEntry(const char* relativeFolder, const char* oldName, const char* newName) override;
    int reservedA(const char* first, const char* second) override;
    int reservedB(const char* sourcePath, const char* destinationPath) override;

    int skipLine(int size, char* buffer) override;
    int readLineInt(int* out) override;
    int readFloat(float* out) override;
    int readInt(int* out) override;
    int readToken(char* buffer, int capacity) override;
    int tell(int* out) override;
    int seek(int position) override;
    int getState() override;
    void flush() override;

    int countFiles(const char* relativeFolder) override;
    int countFolders(const char* relativeFolder) override;
    int listFiles(const char* relativeFolder, int n, NameBuffer* names) override;
    int listFolders(const char* relativeFolder, int n, NameBuffer* names) override;
    int listEntries(const char* relativeFolder, int n, NameBuffer* names) override;

    void getUserDataFolder(std::string& out) override;

    // The user data folder, without a trailing separator.
    static std::string userDataFolder();

    // An absolute path ('/' first) is kept; any other path is taken from the user data folder,
    // with '\' read as '/' and leading "./" steps dropped. A path that steps up with ".." is
    // refused: the result is then empty.
    static std::string resolvePath(const char* path);

private:
    void confirmExport(const std::string& path, const ChoiceDone& done);
    int openForReading(const juce::File& file, std::uint64_t maxSize);
    int openForWriting(const juce::File& file, std::uint64_t maxReplacedSize, std::uint64_t maxWrittenSize);
    int nextByte();
    bool endsLine(int byte);
    int readLineNumber(int* out);
    int readTokenInto(char* buffer, int capacity, bool& endOfInput);
    int countChildren(const char* relativeFolder, int whatToLookFor);
    int listChildren(const char* relativeFolder, int n, NameBuffer* names, int whatToLookFor);

    std::unique_ptr<WholeFileWriter> output_;
    std::unique_ptr<juce::BufferedInputStream> input_;
    int state_ = kStateClosed;
    std::uint64_t maxFileSize_;
};

// The user data folder, created when missing. The folder is fixed by the platform; the product
// folder and registry key name it on systems that look it up.
std::string getUserDataFolderPath(const std::string& productFolder, const std::string& registryKey);
