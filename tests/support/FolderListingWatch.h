#pragma once

#include <functional>
#include <string>

// Calls seen at each opendir(3) of a folder whose path holds pathPart, on the thread that lists
// it and before the listing goes on, while it lives. The test program defines opendir itself, so
// the product code and JUCE linked into it meet it. One object at a time; seen is called for one
// listing at a time (a listing on another thread waits for it), and the listings that seen makes
// itself are not watched.
class FolderListingWatch
{
public:
    FolderListingWatch(std::string pathPart, std::function<void(const char* path)> seen);
    ~FolderListingWatch();

    FolderListingWatch(const FolderListingWatch&) = delete;
    FolderListingWatch& operator=(const FolderListingWatch&) = delete;

    // Calls seen when path holds pathPart.
    void look(const char* path);

private:
    std::string pathPart;
    std::function<void(const char*)> seen;
};
