/*
 * Hands out entry numbers from one atomic counter, starting at 1.
 */
#include "presets/EntryKey.h"

#include <atomic>

EntryId newEntryId()
{
    static std::atomic<EntryId> last {0};
    return last.fetch_add(1) + 1;
}
