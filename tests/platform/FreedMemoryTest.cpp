#include "platform/os/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// Whether the page that holds the address is in the process's resident memory.
bool isResident(const void* address)
{
    const auto page = (std::uint64_t)sysconf(_SC_PAGESIZE);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY);
    std::uint64_t entry = 0;
    const bool read = pread(pagemap, &entry, sizeof entry, (off_t)((std::uintptr_t)address / page * sizeof entry)) ==
                      (ssize_t)sizeof entry;
    close(pagemap);
    return read && (entry >> 63) != 0;
}

} // namespace

// Read-only data mapped from a file, as a library's embedded pictures are: the pages wholly inside
// the range handed back leave the resident memory, those it shares with other data stay, and all
// read the same bytes afterwards.
TEST(FreedMemory, ReadPagesHandedBackLeaveTheResidentMemoryAndReadTheSame)
{
    const auto page = (std::size_t)sysconf(_SC_PAGESIZE);
    constexpr std::size_t kPages = 16;
    std::vector<unsigned char> bytes(kPages * page);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (unsigned char)(i * 7 + i / page);
    const auto path = std::filesystem::temp_directory_path() / ("vanthor-pages-" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    const int file = open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    auto* mapped = (const unsigned char*)mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    std::filesystem::remove(path);
    ASSERT_NE(mapped, MAP_FAILED);

    for (std::size_t p = 0; p < kPages; ++p)
        (void)*(const volatile unsigned char*)(mapped + p * page);
    for (std::size_t p = 0; p < kPages; ++p)
        ASSERT_TRUE(isResident(mapped + p * page)) << "page " << p << " read";

    // From the middle of page 2 to the middle of page 13.
    os::returnReadPages(mapped + 2 * page + 100, 11 * page);
    for (std::size_t p = 0; p < kPages; ++p)
        EXPECT_EQ(isResident(mapped + p * page), p <= 2 || p >= 13) << "page " << p;
    EXPECT_EQ(std::vector<unsigned char>(mapped, mapped + bytes.size()), bytes);
    munmap((void*)mapped, bytes.size());
}
