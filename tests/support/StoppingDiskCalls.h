#pragma once

#include "presets/DiskCalls.h"

#include <string>
#include <unistd.h>

// Calls of the disk that stop the process when the count reaches the step chosen, as a kill or a
// power cut does between two steps. With armedBy, the count starts after the rename of a file
// into a path that holds it.
class StoppingDiskCalls : public DiskCalls
{
public:
    explicit StoppingDiskCalls(int step, std::string armedBy = {})
        : step(step), armedBy(std::move(armedBy)), armed(this->armedBy.empty())
    {
        DiskCalls::install(this);
    }
    ~StoppingDiskCalls() override { DiskCalls::install(nullptr); }

    ssize_t write(int descriptor, const void* data, std::size_t size) override
    {
        stopAtStep();
        return DiskCalls::write(descriptor, data, size);
    }
    int syncFile(int descriptor) override
    {
        stopAtStep();
        return DiskCalls::syncFile(descriptor);
    }
    int rename(const char* from, const char* to) override
    {
        stopAtStep();
        const int renamed = DiskCalls::rename(from, to);
        armed = armed || std::string(to).find(armedBy) != std::string::npos;
        return renamed;
    }
    int renameNoReplace(const char* from, const char* to) override
    {
        stopAtStep();
        return DiskCalls::renameNoReplace(from, to);
    }
    int syncFolder(const char* folder) override
    {
        stopAtStep();
        return DiskCalls::syncFolder(folder);
    }
    int syncFileSystem(const char* path) override
    {
        stopAtStep();
        return DiskCalls::syncFileSystem(path);
    }

private:
    void stopAtStep()
    {
        if (armed && ++count == step)
            ::_exit(3);
    }

    int step;
    std::string armedBy;
    bool armed;
    int count = 0;
};
