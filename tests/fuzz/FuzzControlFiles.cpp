#include "tests/fuzz/FuzzSupport.h"

#include "plugin/ControlMap.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/ParameterCatalogue.h"
#include "plugin/RefCountedSingleton.h"

#include <cmath>
#include <cstdint>

// The control-map folder: a map file (first piece) and "configurations.props" (the rest), loaded
// by a fresh repository, whose entries must hold values inside their parameters' ranges, and
// written back when the repository goes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File folder = fuzz::userData().getChildFile("control");
    folder.deleteRecursively();
    folder.createDirectory();
    fuzz::Parts parts(data, size);
    fuzz::writeFile(folder.getChildFile("Map.xml"), parts.next());
    fuzz::writeFile(folder.getChildFile(ControlMapRepository::kPropertiesFileName), parts.rest());

    RefCountedSingleton<ControlMapRepository>::Ptr repository = RefCountedSingleton<ControlMapRepository>::getInstance();
    repository->setFolder(folder.getFullPathName());
    if (const std::shared_ptr<ControlMap> map = repository->getCurrent())
    {
        for (int kind = 0; kind <= 2; ++kind)
            for (int param = 0; param < ParameterCatalogue::kNumParameters; ++param)
            {
                const int number = map->getNumberForParam(param);
                if (map->getTypeForParam(param) != kind || number < 0)
                    continue;
                for (const float value : {map->getEntryMin(kind, number, param), map->getEntryMax(kind, number, param)})
                    if (value != ParameterCatalogue::clampToRange(param, value))
                        fuzz::fail("an entry outside its parameter's range");
            }
    }
    repository = nullptr;
    return 0;
}
