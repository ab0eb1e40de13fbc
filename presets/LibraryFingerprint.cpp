#include "presets/LibraryFingerprint.h"

#include "presets/Fnv1a.h"

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The letters of the folders below the library folder: banks, sub-banks, presets.
constexpr char kLevelLetters[] = {'P', 'B', 'I'};
constexpr int kLevels = sizeof kLevelLetters;

std::uint64_t mix(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

std::uint64_t nameHash(const char* name)
{
    Fnv1a<std::uint64_t> hash;
    hash.add(name, std::strlen(name));
    return hash.value();
}

// One folder or file: its name in its folder and what changes when it is written or replaced.
std::uint64_t itemHash(std::uint64_t name, const struct stat& item)
{
    std::uint64_t hash = mix(name ^ mix((std::uint64_t)item.st_ino));
    hash = mix(hash ^ ((std::uint64_t)item.st_mtim.tv_sec * 1000000000ull + (std::uint64_t)item.st_mtim.tv_nsec));
    hash = mix(hash ^ ((std::uint64_t)item.st_ctim.tv_sec * 1000000000ull + (std::uint64_t)item.st_ctim.tv_nsec));
    return mix(hash ^ (std::uint64_t)item.st_size);
}

bool isLevelFolder(const char* name, char letter)
{
    if (name[0] != letter || name[1] == 0)
        return false;
    for (const char* c = name + 1; *c != 0; ++c)
        if (!std::isdigit((unsigned char)*c))
            return false;
    return true;
}

// The sum of the hashes of the folders below the library folder, each listed folder taken over
// by the caller's descriptor: a bank's or a sub-bank's with the folders of the next level in it, a
// preset's by itself. Every file of the library is written whole aside and renamed into its place,
// so a folder's times change with every file written in it and every entry made, renamed or
// removed in it. Folders are summed, so the order a listing gives them in does not count; the
// library folder's own files (the sound map's, the lock file) and times are no part of the
// library: its banks are.
std::uint64_t folderHash(int folder, int level)
{
    std::uint64_t sum = 0;
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr)
    {
        ::close(folder);
        return sum;
    }
    while (const dirent* entry = ::readdir(listing))
    {
        if (!isLevelFolder(entry->d_name, kLevelLetters[level]))
            continue;
        struct stat item {};
        if (::fstatat(::dirfd(listing), entry->d_name, &item, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(item.st_mode))
            continue;
        sum += itemHash(mix(nameHash(entry->d_name) ^ (std::uint64_t)level), item);
        if (level + 1 == kLevels)
            continue;
        const int child = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
            sum += folderHash(child, level + 1);
    }
    ::closedir(listing);
    return sum;
}

} // namespace

std::uint64_t LibraryFingerprint::take(const std::string& libraryFolder)
{
    const int folder = ::open(libraryFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder < 0 ? 0 : folderHash(folder, 0);
}
