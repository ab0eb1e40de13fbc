#pragma once

#include <functional>
#include <string>

// Makes chosen calls of rename(2), renameat2(2) and mkdir(2) fail with EIO while it lives, as a failing disk
// does: the calls whose (first) path holds pathPart are counted from 1, and those whose count
// fails() accepts fail without touching the disk; every other call goes to the C library. The
// test program defines rename, renameat2 and mkdir itself, so the product code and JUCE linked into it meet
// these. One object at a time.
class FileCallFailures
{
public:
    FileCallFailures(std::string pathPart, std::function<bool(int count)> fails);
    // The same, with the (first) path of each call counted.
    FileCallFailures(std::string pathPart, std::function<bool(int count, const char* path)> fails);
    ~FileCallFailures();

    FileCallFailures(const FileCallFailures&) = delete;
    FileCallFailures& operator=(const FileCallFailures&) = delete;

    // The calls counted so far, and how many of them failed.
    int counted() const { return count; }
    int failed() const { return failures; }

    // Counts the call of the path; true when it is to fail.
    bool take(const char* path);

private:
    std::string pathPart;
    std::function<bool(int, const char*)> fails;
    int count = 0;
    int failures = 0;
};
