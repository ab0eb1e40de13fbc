/*
 * Shares pictures between editors through one mutex-guarded map. Both lookups go through lookUp,
 * which makes a missing picture and keeps it, while the user count decides when the whole map is
 * emptied. The cache owns one reference per entry.
 */
#include "gui/framework/BitmapCache.h"

#include "platform/os/LastingObject.h"
#include "platform/vstgui/CBitmap.h"

#include <map>
#include <mutex>

namespace
{

// Takes no lock itself; removeUser and clear call it with the mutex held.
void releaseAll(std::map<int, CBitmap*>& bitmaps)
{
    for (auto& entry : bitmaps)
        entry.second->forget();
    bitmaps.clear();
}

// The cache's state; what is still cached when the library goes is released with it.
struct Store
{
    ~Store() { releaseAll(bitmaps); }

    std::mutex mutex;
    std::map<int, CBitmap*> bitmaps;
    int users = 0;
};

Store& store()
{
    static const os::LastingObject<Store> instance(new Store());
    return *instance;
}

constexpr CColor kKeyGreen {0, 255, 0, 0};

// The pointer is returned without a reference added for the caller, so one who needs it beyond the
// cache's own hold must take one.
CBitmap* lookUp(int id, bool transparent)
{
    Store& s = store();
    // Held across the creation too, so two threads asking for the same id cannot each make a
    // picture.
    const std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.bitmaps.find(id);
    if (found != s.bitmaps.end())
        return found->second;
    CBitmap* bitmap = new CBitmap(id);
    if (transparent)
        bitmap->setTransparentColor(kKeyGreen);
    s.bitmaps.emplace(id, bitmap);
    return bitmap;
}

} // namespace

void BitmapCache::addUser()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    ++s.users;
}

bool BitmapCache::removeUser()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // The count is set back to 0 below, so one removeUser too many does not leave it negative and
    // upset the next addUser.
    if (--s.users > 0)
        return false;
    s.users = 0;
    // Read before the release empties the map: the last user gets true only if pictures were
    // actually cached.
    const bool held = !s.bitmaps.empty();
    releaseAll(s.bitmaps);
    return held;
}

void BitmapCache::clear()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    releaseAll(s.bitmaps);
}

CBitmap* BitmapCache::getBitmap(int id)
{
    return lookUp(id, false);
}

CBitmap* BitmapCache::getTransparentBitmap(int id)
{
    return lookUp(id, true);
}

void BitmapCache::putBitmap(int id, CBitmap* bitmap)
{
    // Null must stay out of the map, because releaseAll and release call forget on entries without
    // a test.
    if (bitmap == nullptr)
        return;
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    CBitmap*& slot = s.bitmaps[id];
    if (slot != nullptr)
        slot->forget();
    slot = bitmap;
}

void BitmapCache::release(int id)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    const auto found = s.bitmaps.find(id);
    if (found == s.bitmaps.end())
        return;
    found->second->forget();
    s.bitmaps.erase(found);
}

int BitmapCache::getUserCount()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.users;
}
