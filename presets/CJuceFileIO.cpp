/*
 * Gives the preset library its file access on top of JUCE. One object holds either an input stream
 * or a WholeFileWriter; the choosers and the opens by path all end in openForReading or
 * openForWriting, which swap the streams only after the new file has been accepted. Relative paths
 * pass through resolvePath, where an empty answer means the path is refused. Written bytes take
 * their place on close, and abandon drops them. The line, token and number readers share nextByte
 * and so one position in the input, which lets a caller mix them on one file.
 */
#include "presets/CJuceFileIO.h"

#include "platform/os/SystemFolders.h"
#include "presets/DiskCalls.h"
#include "presets/FileDialogs.h"
#include "presets/FileSystemNames.h"
#include "presets/FolderTree.h"
#include "presets/NumberText.h"
#include "presets/ProductSettings.h"
#include "presets/RegularFileInputStream.h"
#include "presets/WholeFileWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

constexpr int kReadBufferSize = 4096;
constexpr char kFirstTokenByte = '!';
constexpr char kLastTokenByte = 'z';

const char* const kImportTitle = "Please select the file you want to import...";
const char* const kExportTitle = "Please select the file you want to export...";
const char* const kReplaceQuestion = " already exists. Do you want to replace it ?";
const char* const kReplaceMessage =
    "A file or folder with the same name already exists. Replacing it will overwrite its contents.";
const char* const kUnnamedTitle = "Unsupported file name";
const char* const kUnnamedMessage =
    "The path of the chosen file is not UTF-8 text, so the file cannot be used. Rename it or choose another file.";

bool isTokenByte(int byte)
{
    // The range runs from '!' to 'z', so besides blanks and control bytes also '{', '|', '}', '~'
    // and the bytes from 128 up separate tokens.
    return byte >= kFirstTokenByte && byte <= kLastTokenByte;
}

// A chosen path that cannot be named is refused, and the user told, rather than opened under
// another name.
void refuseChoice(const std::string& path)
{
    juce::Logger::writeToLog("Refused a chosen file whose path is not UTF-8: "
                             + juce::String(FileSystemNames::printable(path)));
    FileDialogs::get().showWarning(kUnnamedTitle, kUnnamedMessage);
}

bool isWanted(const FileSystemNames::Entry& entry, int whatToLookFor)
{
    // The JUCE constants are bits, directories 1 and files 2, so findFilesAndDirectories, 3, takes
    // both kinds.
    return (whatToLookFor & (entry.isFolder ? juce::File::findDirectories : juce::File::findFiles)) != 0;
}

// The folder's entries of the kinds asked for; false when the folder cannot be listed.
bool collectChildren(const char* relativeFolder, int whatToLookFor, std::vector<std::string>& names)
{
    juce::File folder;
    std::vector<FileSystemNames::Entry> entries;
    if (!FileSystemNames::toFile(CJuceFileIO::resolvePath(relativeFolder), folder) || !folder.isDirectory()
        || !FileSystemNames::listFolder(folder, entries))
        return false;
    // Reached only once the listing has succeeded, so a failure leaves the caller's names as they
    // were.
    names.clear();
    for (const FileSystemNames::Entry& entry : entries)
        if (isWanted(entry, whatToLookFor))
            names.push_back(entry.name.toStdString());
    return true;
}

std::string joinRelative(const char* folder, const char* name)
{
    std::string path = folder;
    // An empty folder must add no slash: resolvePath would take "/name" for an absolute path
    // instead of an entry of the user data folder.
    if (!path.empty())
        path += '/';
    return path + name;
}

// Copies text into a fixed buffer of the given size: cut to fit, terminated, the rest zeroed.
void copyBounded(char* destination, std::size_t size, const std::string& text)
{
    // The zero fill supplies the terminator. The size must be at least 1, since size - 1 wraps at
    // 0; with 256, a 300-byte name keeps its first 255 bytes.
    std::memset(destination, 0, size);
    std::memcpy(destination, text.data(), std::min(text.size(), size - 1));
}

std::string bankExtension(const ProductSettings* settings, const char* extension)
{
    // An empty extension is a choice of its own and is returned as it is; only null falls back to
    // the settings.
    if (extension != nullptr)
        return extension;
    return settings != nullptr ? settings->getBankFileExtension() : std::string();
}

// The chosen file's name with its extension replaced by the given one.
std::string withExtension(const std::string& path, std::string extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot counts only after the last slash. With "new", "/lib.old/bank" becomes
    // "/lib.old/bank.new" and "/lib/bank.old" becomes "/lib/bank.new". An extension may come with
    // or without its dot, and an empty one just removes the old.
    const std::size_t dot = path.find_last_of('.');
    std::string result = dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    if (!extension.empty())
        result += "." + extension;
    return result;
}

// The largest file of its kind, told by its name; maxFileSize for any other file.
std::uint64_t sizeLimitOf(const juce::File& file, std::uint64_t maxFileSize)
{
    const juce::String name = file.getFileName();
    if (name == FolderTree::kBankNameFile || name == FolderTree::kSubBankNameFile || name == FolderTree::kPresetNameFile)
        return CCPFileIO::kMaxNameFileSize;
    if (name == FolderTree::kParameterFile)
        return CCPFileIO::kMaxParameterFileSize;
    return maxFileSize;
}

} // namespace

CJuceFileIO::CJuceFileIO(ProductSettings* context, std::uint64_t maxFileSize)
    : CCPFileIO(context), maxFileSize_(maxFileSize)
{
}

CJuceFileIO::~CJuceFileIO()
{
    // A file still open for writing is committed here, as by any close, so a caller giving up on a
    // half-written file must call abandon before it deletes the object.
    close();
}

std::string CJuceFileIO::userDataFolder()
{
    return os::SystemFolders::getUserDataFolder();
}

std::string CJuceFileIO::resolvePath(const char* path)
{
    // Answers an empty string for a null path, for a relative path with a ".." step and when there
    // is no user data folder. A path starting with a slash is returned as it is, and an empty
    // relative path names the user data folder itself.
    if (path == nullptr)
        return {};
    std::string native = os::SystemFolders::toNativeSeparators(path);
    if (!native.empty() && native.front() == '/')
        return native;

    // The test for an absolute path has to come before this: ".//a" shrinks to "/a" here and is
    // still joined under the root.
    while (native.size() >= 2 && native[0] == '.' && native[1] == '/')
        native.erase(0, 2);

    // no step of a relative path may lead out of the user data folder
    std::size_t start = 0;
    while (start <= native.size())
    {
        // Each step between two slashes is compared whole: "a/../b" is refused, "a..b/c" passes.
        // When no slash is left, find answers npos and the size bounds the last step; start then
        // lies past the end and the loop stops.
        const std::size_t end = std::min(native.find('/', start), native.size());
        if (native.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }

    const std::string root = userDataFolder();
    if (root.empty())
        return {};
    return native.empty() ? root : root + "/" + native;
}

void CJuceFileIO::chooseImportFile(void*, const char* extension, const char*, ChoiceDone done)
{
    std::string pattern = bankExtension(getContext(), extension);
    // Only a leading dot gets the star. The extension ".abc2" ends up as the pattern
    // "*.abc2;*.abc".
    if (!pattern.empty() && pattern.front() == '.')
        pattern.insert(0, "*");
    // an extension ending in 2 also offers the files of the same extension without the 2
    if (!pattern.empty() && pattern.back() == '2')
        pattern += ";" + pattern.substr(0, pattern.size() - 1);

    FileDialogs::get().chooseFileToOpen(kImportTitle, pattern,
                                        [this, done = std::move(done)](const std::string& chosen) {
                                            // An empty path is the user's cancel. This runs after
                                            // chooseImportFile has returned and opens the file on
                                            // this object, which is why the object has to outlive
                                            // the chooser.
                                            if (chosen.empty())
                                                return done(kFailed, {});
                                            juce::File file;
                                            if (!FileSystemNames::toFile(chosen, file))
                                            {
                                                refuseChoice(chosen);
                                                return done(kFailed, {});
                                            }
                                            // a bank file or a dump, whatever its name
                                            done(openForReading(file, maxFileSize_), file.getFileName().toStdString());
                                        });
}

void CJuceFileIO::chooseExportFile(const char*, const char* extension, void*, ChoiceDone done)
{
    // The chooser filters by the bank extension of the settings, while the file written gets the
    // wanted one, whatever extension the chosen name had.
    const std::string bankFileExtension = bankExtension(getContext(), nullptr);
    const std::string wanted = bankExtension(getContext(), extension);
    FileDialogs::get().chooseFileToSave(kExportTitle, "*" + bankFileExtension,
                                        [this, wanted, done = std::move(done)](const std::string& chosen) {
                                            if (chosen.empty())
                                                return done(kFailed, {});
                                            confirmExport(withExtension(chosen, wanted), done);
                                        });
}

// The export's file, asked about first when it exists.
void CJuceFileIO::confirmExport(const std::string& path, const ChoiceDone& done)
{
    // The path already carries its final extension, so the existence test and the question concern
    // the file that will really be written, not the name the user picked.
    juce::File file;
    // The user has been told why: the refusal answers as one of the overwrite.
    if (!FileSystemNames::toFile(path, file))
    {
        refuseChoice(path);
        return done(kFailed, {});
    }
    // The user chose the file to replace, whatever its size; the bank file written is one that the
    // import reads.
    if (!file.exists())
        return done(openForWriting(file, WholeFileWriter::kNoSizeLimit, maxFileSize_), {});
    const std::string title = file.getFileName().toStdString() + kReplaceQuestion;
    // The answer may come after this method has returned, so file and done are captured by value.
    FileDialogs::get().confirmReplace(title, kReplaceMessage, [this, file, done](bool replace) {
        done(replace ? openForWriting(file, WholeFileWriter::kNoSizeLimit, maxFileSize_) : kFailed, {});
    });
}

int CJuceFileIO::open(const char* relativePath, const char* mode)
{
    const std::string path = resolvePath(relativePath);
    if (path.empty())
        return kOpenFailed;
    return openAbsolute(path.c_str(), mode);
}

int CJuceFileIO::openAbsolute(const char* path, const char* mode)
{
    juce::File file;
    if (path == nullptr || mode == nullptr || !FileSystemNames::toFile(path, file))
        return kOpenFailed;

    // For an open by path, one limit bounds both the file already there and the new one. The
    // export chooser instead passes kNoSizeLimit for the file it replaces.
    const std::uint64_t sizeLimit = sizeLimitOf(file, maxFileSize_);
    if (std::strchr(mode, 'w') != nullptr)
        return openForWriting(file, sizeLimit, sizeLimit);
    // The finer reasons of openForReading become kOpenFailed here; the import chooser calls it
    // directly to keep them.
    return openForReading(file, sizeLimit) == 0 ? 0 : kOpenFailed;
}

// 0, or why the file is not read: kNotRegularFile, kFileTooLarge or kOpenFailed.
int CJuceFileIO::openForReading(const juce::File& file, std::uint64_t maxSize)
{
    const std::string bytePath = file.getFullPathName().toStdString();
    auto source = std::make_unique<RegularFileInputStream>(bytePath, maxSize);
    using Check = RegularFileInputStream::Check;
    // The new source is checked before input_ and output_ are touched, so a refused open leaves
    // the file open until now in use.
    const Check check = source->getCheck();
    if (check != Check::opened)
    {
        RegularFileInputStream::logSkipped("a file", bytePath, check, maxSize);
        return check == Check::notRegularFile ? kNotRegularFile : check == Check::tooLarge ? kFileTooLarge : kOpenFailed;
    }
    output_.reset();
    // The final true makes the buffered stream the owner of the source, which is why the
    // unique_ptr releases it. Clearing output_ first keeps the two streams from being set
    // together.
    input_ = std::make_unique<juce::BufferedInputStream>(source.release(), kReadBufferSize, true);
    state_ = kStateOpen;
    return 0;
}

int CJuceFileIO::openForWriting(const juce::File& file, std::uint64_t maxReplacedSize, std::uint64_t maxWrittenSize)
{
    auto writer =
        std::make_unique<WholeFileWriter>(file.getFullPathName().toStdString(), maxReplacedSize, maxWrittenSize);
    // As for reading, a writer that does not open changes nothing in this object; only afterwards
    // is the input given up.
    if (!writer->open())
        return kOpenFailed;
    input_.reset();
    output_ = std::move(writer);
    state_ = kStateOpen;
    return 0;
}

int CJuceFileIO::close()
{
    if (output_ != nullptr)
    {
        // The writer goes whether or not the commit worked. A failed close therefore cannot be
        // repeated: a second one finds nothing open and answers kNothingOpen.
        const bool written = output_->commit();
        output_.reset();
        state_ = kStateClosed;
        if (!written)
            return kWriteRefused;
    }
    else if (input_ != nullptr)
    {
        input_.reset();
    }
    else
    {
        return kNothingOpen;
    }
    state_ = kStateClosed;
    return 0;
}

int CJuceFileIO::abandon()
{
    // With no output there is nothing to drop, and close either ends the input or answers
    // kNothingOpen.
    if (output_ == nullptr)
        return CJuceFileIO::close();
    output_->abandon();
    output_.reset();
    state_ = kStateClosed;
    return 0;
}

int CJuceFileIO::finishAside()
{
    if (output_ == nullptr)
        return input_ != nullptr ? 0 : kNothingOpen;
    // On success the writer stays in output_, since the later close still has to commit it. On
    // failure it is released, and a close after that answers kNothingOpen.
    if (output_->finish())
        return 0;
    output_.reset();
    state_ = kStateClosed;
    return kWriteRefused;
}

int CJuceFileIO::write(const void* data, int size, int count)
{
    if (output_ == nullptr)
        return kFailed;
    // Negative values must be caught before the casts, which would turn them into huge sizes.
    // Success is 0 here, unlike read, which answers its count.
    if (size < 0 || count < 0)
        return kWriteRefused;
    const std::size_t total = static_cast<std::size_t>(size) * static_cast<std::size_t>(count);
    // Tested before the data pointer, so writing nothing from a null pointer succeeds.
    if (total == 0)
        return 0;
    if (data == nullptr || !output_->write(data, total))
        return kWriteRefused;
    return 0;
}

int CJuceFileIO::read(void* buffer, int size, int count)
{
    if (input_ == nullptr || buffer == nullptr)
        return kNoInput;
    // The product is formed in 64 bits because two valid ints can overflow one: 65536 times 65536
    // is 4294967296, which is refused below without reading.
    const long long total = static_cast<long long>(size) * count;
    if (size < 0 || count < 0 || total > INT_MAX)
        return kEndOfInput;
    if (total == 0)
        return count;
    // A read is whole or failed: with 10 bytes asked and 6 left, the answer is kEndOfInput,
    // although those 6 are consumed and may be in the buffer.
    if (input_->read(buffer, static_cast<int>(total)) < total)
        return kEndOfInput;
    return count;
}

bool CJuceFileIO::isOverSizeLimit()
{
    return output_ != nullptr && output_->isOverSizeLimit();
}

bool CJuceFileIO::isEndOfFile()
{
    // True with nothing open for reading as well, so a loop that reads until the end stops.
    return input_ == nullptr || input_->isExhausted();
}

int CJuceFileIO::deleteFile(const char* relativePath)
{
    juce::File file;
    if (!FileSystemNames::toFile(resolvePath(relativePath), file))
        return kFailed;
    // JUCE also answers true for a file that does not exist, so deleting a missing file gives 0.
    return file.deleteFile() ? 0 : kFailed;
}

int CJuceFileIO::createFolder(const char* relativeParent, const char* name)
{
    if (relativeParent == nullptr || name == nullptr)
        return kFailed;
    juce::File folder;
    if (!FileSystemNames::toFile(resolvePath(joinRelative(relativeParent, name).c_str()), folder))
        return kFailed;
    // JUCE creates missing parents too and accepts a folder that already exists, so 0 does not
    // mean that the folder is new.
    return folder.createDirectory().wasOk() ? 0 : kFailed;
}

int CJuceFileIO::deleteFolder(const char* relativePath)
{
    const std::string path = resolvePath(relativePath);
    if (path.empty())
        return kFailed;
    // Removed by its bytes, without JUCE's iterator: whatever the folder holds goes with it,
    // entries whose names are not text included. Links are removed, not followed.
    std::error_code error;
    // With the error code the call reports failures instead of throwing them, and a folder that is
    // not there is no error.
    std::filesystem::remove_all(path, error);
    return error ? kFailed : 0;
}

int CJuceFileIO::renameEntry(const char* relativeFolder, const char* oldName, const char* newName)
{
    if (relativeFolder == nullptr || oldName == nullptr || newName == nullptr)
        return kFailed;
    const std::string source = resolvePath(joinRelative(relativeFolder, oldName).c_str());
    const std::string target = resolvePath(joinRelative(relativeFolder, newName).c_str());
    // Either name may be refused by resolvePath, for instance for a ".." step, and the move must
    // not start with an empty path.
    if (source.empty() || target.empty())
        return kFailed;
    // Whatever is at the new name (a file, a folder, a link, a FIFO) stays: the move fails.
    return DiskCalls::get().renameNoReplace(source.c_str(), target.c_str()) == 0 ? 0 : kFailed;
}

int CJuceFileIO::reservedA(const char*, const char*)
{
    // Does nothing and reports success, as reservedB does.
    return 0;
}

int CJuceFileIO::reservedB(const char*, const char*)
{
    return 0;
}

int CJuceFileIO::nextByte()
{
    // Unsigned, so that a byte 0xFF comes back as 255 and cannot be taken for the -1 that marks
    // the end of the input.
    unsigned char byte = 0;
    if (input_ == nullptr || input_->read(&byte, 1) != 1)
        return -1;
    return byte;
}

// A line ends with LF, CR or CR LF; the LF after a CR is consumed with it.
bool CJuceFileIO::endsLine(int byte)
{
    if (byte == '\r')
    {
        // Peeking leaves any other byte in place for the next line, while CR LF counts as one line
        // end instead of a line and an empty one after it. Callers come here with a byte just
        // read, so input_ is set.
        if (input_->peekByte() == '\n')
            nextByte();
        return true;
    }
    return byte == '\n';
}

int CJuceFileIO::skipLine(int, char* buffer)
{
    // The buffer must not be null although nothing is written to it, and the size is ignored.
    // Reaching the end of the input also answers 0, so a caller looping over lines has to ask
    // isEndOfFile.
    if (input_ == nullptr || buffer == nullptr)
        return kNoInput;
    for (int byte = nextByte(); byte >= 0; byte = nextByte())
    {
        if (endsLine(byte))
            break;
    }
    return 0;
}

// Reads the rest of the line and takes the decimal integer it starts with, saturated to int.
int CJuceFileIO::readLineNumber(int* out)
{
    if (state_ != kStateOpen || out == nullptr)
        return kFailed;

    // Blanks may precede one sign, digits follow, and the first other byte sends the remainder of
    // the line to rest. "  -42 abc" gives -42; "+-5" and "abc" give 0 with success, as the line is
    // not empty.
    enum class Phase { blanks, digits, rest };
    Phase phase = Phase::blanks;
    bool negative = false;
    bool empty = true;
    long long magnitude = 0;
    // One more than INT_MAX, the magnitude of INT_MIN. Capping at every digit keeps the product
    // far inside 64 bits, however long the number is.
    const long long limit = static_cast<long long>(INT_MAX) + 1;

    for (int byte = nextByte(); byte >= 0; byte = nextByte())
    {
        if (endsLine(byte))
            break;
        empty = false;
        if (phase == Phase::blanks)
        {
            if (byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f')
                continue;
            phase = Phase::digits;
            if (byte == '+' || byte == '-')
            {
                negative = byte == '-';
                continue;
            }
        }
        if (phase == Phase::digits)
        {
            if (byte >= '0' && byte <= '9')
                magnitude = std::min(limit, magnitude * 10 + (byte - '0'));
            else
                phase = Phase::rest;
        }
    }
    // A line without a single byte answers like the end of the input and leaves out unset; a line
    // of blanks counts as 0.
    if (empty)
        return kEndOfInput;

    // 9999999999 is capped at 2147483648 and comes out as 2147483647, or as -2147483648 with a
    // minus.
    const long long value = negative ? -magnitude : std::min(magnitude, static_cast<long long>(INT_MAX));
    *out = static_cast<int>(value);
    return 0;
}

int CJuceFileIO::readLineInt(int* out)
{
    return readLineNumber(out);
}

int CJuceFileIO::readInt(int* out)
{
    // Takes the whole line, just like readLineInt: on "12 34" it gives 12, and the next call
    // starts on the following line.
    return readLineNumber(out);
}

// Separators before the token are skipped; the byte that ends the token is consumed with it.
// Bytes beyond the capacity are consumed and dropped. Returns the token's full length;
// endOfInput is set when the input (or a byte 0) ended the search or the token.
int CJuceFileIO::readTokenInto(char* buffer, int capacity, bool& endOfInput)
{
    int length = 0;
    int stored = 0;
    int byte = nextByte();
    while (byte > 0 && !isTokenByte(byte))
        byte = nextByte();

    // length counts the whole token and stored only what fits: with capacity 4, "abcdef" leaves
    // "abc" and answers 6. The capacity must be at least 1 for the terminator.
    for (; isTokenByte(byte); byte = nextByte(), ++length)
        if (stored < capacity - 1)
            buffer[stored++] = static_cast<char>(byte);
    buffer[stored] = '\0';
    endOfInput = byte <= 0;
    return length;
}

int CJuceFileIO::readToken(char* buffer, int capacity)
{
    if (state_ != kStateOpen || buffer == nullptr || capacity <= 0)
        return kFailed;
    bool endOfInput = false;
    const int length = readTokenInto(buffer, capacity, endOfInput);
    // A token that the end of the input cuts off is still delivered with 0. Only an empty one at
    // the end is kEndOfInput; a zero byte earlier in the file gives an empty token and 0.
    if (length == 0 && isEndOfFile())
        return kEndOfInput;
    return 0;
}

int CJuceFileIO::readFloat(float* out)
{
    if (state_ != kStateOpen || out == nullptr)
        return kFailed;
    char token[kNameSize];
    bool endOfInput = false;
    readTokenInto(token, kNameSize, endOfInput);
    // Stricter than readToken: a number counts only when a separator follows it. One ended by the
    // end of the input or a zero byte is consumed, and out stays unset.
    if (endOfInput)
        return kEndOfInput;
    // The clamp comes before the cast because converting a double outside the range of float is
    // undefined; 1e300 becomes FLT_MAX.
    const double value = NumberText::parseDouble(token);
    *out = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return 0;
}

int CJuceFileIO::tell(int* out)
{
    if (input_ == nullptr || out == nullptr)
        return kFailed;
    const juce::int64 position = input_->getPosition();
    // The interface carries positions as int, so one past INT_MAX is a failure rather than a
    // wrapped number. A file open for writing has no position here, as only input_ is asked.
    if (position < 0 || position > INT_MAX)
        return kFailed;
    *out = static_cast<int>(position);
    return 0;
}

int CJuceFileIO::seek(int position)
{
    if (input_ == nullptr || position < 0)
        return kFailed;
    return input_->setPosition(position) ? 0 : kFailed;
}

int CJuceFileIO::getState()
{
    return state_;
}

void CJuceFileIO::flush()
{
    // Nothing is reported here; whether the bytes were kept is learned from finishAside or close.
    if (output_ != nullptr)
        output_->flush();
}

int CJuceFileIO::countChildren(const char* relativeFolder, int whatToLookFor)
{
    std::vector<std::string> children;
    // A folder that cannot be listed gives the negative kFailed, which keeps it apart from an
    // empty one, 0.
    if (!collectChildren(relativeFolder, whatToLookFor, children))
        return kFailed;
    return static_cast<int>(children.size());
}

int CJuceFileIO::listChildren(const char* relativeFolder, int n, NameBuffer* names, int whatToLookFor)
{
    if (names == nullptr)
        return kNoInput;
    std::vector<std::string> children;
    if (!collectChildren(relativeFolder, whatToLookFor, children))
        return kFailed;
    const int total = static_cast<int>(children.size());
    // A negative n stores nothing. With n 2 and five entries, two names are filled and the answer
    // is 5, which tells the caller how large an array the whole list needs.
    const int listed = std::min(std::max(n, 0), total);
    for (int i = 0; i < listed; ++i)
        copyBounded(names[i], kNameSize, children[static_cast<std::size_t>(i)]);
    return total;
}

int CJuceFileIO::countFiles(const char* relativeFolder)
{
    return countChildren(relativeFolder, juce::File::findFiles);
}

int CJuceFileIO::countFolders(const char* relativeFolder)
{
    return countChildren(relativeFolder, juce::File::findDirectories);
}

int CJuceFileIO::listFiles(const char* relativeFolder, int n, NameBuffer* names)
{
    return listChildren(relativeFolder, n, names, juce::File::findFiles);
}

int CJuceFileIO::listFolders(const char* relativeFolder, int n, NameBuffer* names)
{
    return listChildren(relativeFolder, n, names, juce::File::findDirectories);
}

int CJuceFileIO::listEntries(const char* relativeFolder, int n, NameBuffer* names)
{
    return listChildren(relativeFolder, n, names, juce::File::findFilesAndDirectories);
}

void CJuceFileIO::getUserDataFolder(std::string& out)
{
    out = userDataFolder();
}

std::string getUserDataFolderPath(const std::string&, const std::string&)
{
    // Both arguments are ignored: the answer is the same folder that resolvePath uses as its root.
    return os::SystemFolders::getUserDataFolder();
}
