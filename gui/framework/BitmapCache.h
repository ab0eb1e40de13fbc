#pragma once

class CBitmap;

// The process-wide store of pictures by resource id: each picture is decoded once and kept
// while an editor of the process is open. Safe on any thread: instances, and so
// editors, may be made and destroyed on different host threads.
class BitmapCache
{
public:
    // One more or one less open editor; the last one to leave releases every picture, and
    // removeUser then answers true.
    static void addUser();
    static bool removeUser();
    static void clear();

    // The cached picture of id, made on the first request (an id without a picture still gives
    // an empty bitmap). The same pointer comes back for every later request.
    static CBitmap* getBitmap(int id);
    // The same, but a picture made by this call gets pure green as its transparent colour; a
    // picture already cached comes back unchanged.
    static CBitmap* getTransparentBitmap(int id);
    // Puts a picture made in code under an id, replacing one cached there; the cache takes the
    // caller's reference.
    static void putBitmap(int id, CBitmap* bitmap);
    // Drops the cache's reference to the picture of id (a later request makes it anew), so
    // large pictures shown for a moment need not stay decoded.
    static void release(int id);

    static int getUserCount();
};
