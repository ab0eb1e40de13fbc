/*
 * Records what a plug-in declares about one effect type and makes inserts of it. Attribute values,
 * stem formats and the page table name are kept only as lines of the log, while names and
 * attributes are stored as well. createInsert gets a process from the plug-in's CreateProcess and
 * attaches it to this type before handing it out.
 */
#include "platform/ptsdk/CEffectType.h"

#include "platform/ptsdk/CDAEError.h"
#include "platform/ptsdk/CEffectProcess.h"
#include "platform/ptsdk/TextCopy.h"

#include <cstring>

CEffectType::CEffectType(ptsdk::OSType typeID, ptsdk::OSType secondTypeID, int32_t category)
    : typeID(typeID), secondTypeID(secondTypeID), category(category)
{
}

CEffectType::~CEffectType() = default;

void CEffectType::log(std::string line)
{
    descriptionLog.push_back(std::move(line));
}

void CEffectType::DefineTypeNames(const char* typeNames)
{
    names = typeNames != nullptr ? typeNames : "";
    log("names " + names);
}

void CEffectType::AddAttribute(int32_t attribute)
{
    attributes.push_back(attribute);
    log("attribute " + std::to_string(attribute));
}

void CEffectType::SetAttributeValue(int32_t value)
{
    log("attribute value " + std::to_string(value));
}

void CEffectType::SetAttributeValue(int32_t attribute, int32_t value)
{
    log("attribute " + std::to_string(attribute) + " value " + std::to_string(value));
}

void CEffectType::DefineStemFormats(int32_t input, int32_t output, int32_t third)
{
    log("stem formats " + std::to_string(input) + " " + std::to_string(output) + " " + std::to_string(third));
    // Adds a second log line, "attribute 29", after the one for the formats.
    AddAttribute(kStemFormatsAttribute);
}

void CEffectType::DefinePageTableName(const char* name)
{
    log(std::string("page tables ") + (name != nullptr ? name : ""));
}

void CEffectType::GetPascalName(unsigned char* pascalName) const
{
    const size_t end = names.find('\n');
    // One byte is set aside for the length, and the name ends at the first '\n': "Long\nLg" gives
    // 4, then "Long". No terminating zero is written.
    const size_t length = std::min(end == std::string::npos ? names.size() : end, (size_t)ptsdk::kPascalNameSize - 1);
    pascalName[0] = (unsigned char)length;
    std::memcpy(pascalName + 1, names.data(), length);
}

void CEffectType::getNames(char* text, int32_t size)
{
    ptsdk::copyText(text, size, names);
}

int32_t CEffectType::createInsert(int32_t inputs, int32_t outputs, ptsdk::IEffectProcessHost** insert)
{
    if (insert == nullptr || inputs < 0 || outputs < 0)
        return ptsdk::kErrFailed;
    *insert = nullptr;
    return ptsdk::answerOf([&] {
        CEffectProcess* process = CreateProcess();
        if (process == nullptr)
            return ptsdk::kErrOutOfMemory;
        // The process keeps a plain pointer to this type, so the type has to outlive it. The
        // caller's pointer is set last and stays null if anything before it fails.
        process->AttachToType(this, inputs, outputs);
        *insert = process;
        return ptsdk::kNoErr;
    });
}
