#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "presets/EntryKey.h"
#include "presets/EntryMark.h"
#include "presets/PresetAttribute.h"
#include "presets/PresetParam.h"

// A preset of the tree: its name and folder number; in trees built for transfers also its
// parameters and attributes; as an entry of the "All" pseudo-bank, the place of the real preset.
class CPreset
{
public:
    CPreset() = default;
    CPreset(const CPreset&) = delete;
    CPreset& operator=(const CPreset&) = delete;

    int setName(const std::string& text);
    const std::string& getName() const { return name_; }

    int getFolderNumber() const { return folderNumber_; }
    void setFolderNumber(int number) { folderNumber_ = number; }

    // What tells this node apart (EntryKey); a node read again that is the same entry takes the
    // number of the node it replaces.
    EntryId getEntryId() const { return entryId_; }
    void takeEntryId(EntryId id) { entryId_ = id; }

    // The mark the entry was born with (EntryMark): a new one for a node made in memory, the one
    // its folder holds for a node read from the library.
    std::uint64_t getMark() const { return mark_; }
    void setMark(std::uint64_t mark) { mark_ = mark; }

    void setRealLocation(int bank, int subBank, int preset);
    int getRealBank() const { return realBank_; }
    int getRealSubBank() const { return realSubBank_; }
    int getRealPreset() const { return realPreset_; }

    // Takes ownership; a null parameter is ignored.
    void addParam(PresetParam* param);
    int getNumParams() const { return static_cast<int>(params_.size()); }
    PresetParam* getParam(int index) const;

    // Parses "key=value"; the first value given for a key wins. -1 when the text has no '='.
    int addAttribute(const std::string& text);
    int getNumAttributes() const { return static_cast<int>(attributes_.size()); }
    PresetAttribute* getAttribute(int index) const;
    void clearAttributes();

private:
    std::vector<std::unique_ptr<PresetParam>> params_;
    std::vector<std::unique_ptr<PresetAttribute>> attributes_;
    int folderNumber_ = -1;
    EntryId entryId_ = newEntryId();
    std::uint64_t mark_ = EntryMark::make();
    int realBank_ = -1;
    int realSubBank_ = -1;
    int realPreset_ = -1;
    std::string name_ = "Preset?";
};
