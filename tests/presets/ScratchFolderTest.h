/*
 * Points the environment at a folder tree private to one test and builds a ProductSettings on top
 * of it. SetUp saves the variables before overriding them and TearDown puts them back, so a
 * derived fixture calls the base SetUp first and the base TearDown last. Paths given to writeFile,
 * readFile and exists are relative to userData(). SetUp creates just the home folder; a test that
 * needs data or temp beforehand makes it itself.
 */
#pragma once

#include "presets/ProductSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// A fixture whose user data folder, temporary folder and home folder are fresh scratch folders,
// removed again at the end; the environment is restored as it was.
class ScratchFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int serial = 0;
        // Taken before TEMP is redirected below, since temp_directory_path may consult that
        // variable. The process id and the serial keep parallel runs and successive tests apart.
        root_ = std::filesystem::temp_directory_path()
                / ("vanthor-presets-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(home());
        for (const char* name : kVariables)
        {
            const char* value = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv;
            // nullopt marks a variable that was unset, as opposed to set but empty.
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("VANTHOR_USER_DATA", userData().c_str(), 1);
        setenv("TEMP", temp().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        settings_ = std::make_unique<ProductSettings>("Vanthor-V2", "VANTHORV");
        settings_->setBankFileInfo(".vanvbank", "Vanthor-V2 Preset File (*.vanvbank)|*.vanvbank||");
    }

    void TearDown() override
    {
        settings_.reset();
        for (std::size_t i = 0; i < saved_.size(); ++i)
        {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        // With an error_code a failed removal does not throw out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    std::filesystem::path userData() const { return root_ / "data"; }
    std::filesystem::path temp() const { return root_ / "temp"; }
    std::filesystem::path home() const { return root_ / "home"; }
    ProductSettings* settings() const { return settings_.get(); }

    // Writes a file below the user data folder, making the folders above it.
    void writeFile(const std::string& relativePath, const std::string& content) const
    {
        const std::filesystem::path path = userData() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string readFile(const std::string& relativePath) const
    {
        std::ifstream in(userData() / relativePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool exists(const std::string& relativePath) const { return std::filesystem::exists(userData() / relativePath); }

private:
    static constexpr const char* kVariables[] = {"VANTHOR_USER_DATA", "TEMP", "HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

    std::filesystem::path root_;
    std::vector<std::optional<std::string>> saved_;
    std::unique_ptr<ProductSettings> settings_;
};
