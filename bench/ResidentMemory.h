#pragma once

#include <cstdio>

#include <unistd.h>

// The process's resident memory in MB, from /proc/self/statm; 0 when it cannot be read.
inline double residentMegabytes()
{
    long totalPages = 0;
    long residentPages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &totalPages, &residentPages) != 2)
            residentPages = 0;
        std::fclose(statm);
    }
    return (double)residentPages * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}
