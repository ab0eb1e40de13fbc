#pragma once

#include "engine/OutputPort.h"

// The connections a module input collects: (key, source port, amount) with per-entry state.
// A list of capacity N keeps N - 1 live entries; an add to a full list overwrites the spare last
// slot without making it live and reports 1.
template <int N>
struct InputList
{
    struct Entry
    {
        int key = -1;
        const OutputPort* source = nullptr;
        float amount = 0.0f;
        float state = 0.0f;
    };

    Entry entries[N];
    int count = 0;

    void reset()
    {
        for (Entry& e : entries)
        {
            e = Entry {};
        }
        count = 0;
    }

    int add(int key, const OutputPort* source)
    {
        entries[count] = Entry { key, source, 0.0f, 0.0f };
        count += 1;
        if (count >= N)
        {
            count = N - 1;
            return 1;
        }
        return 0;
    }

    // Takes out every live entry with the key; later entries move down.
    void remove(int key)
    {
        int i = 0;
        while (i < count)
        {
            if (entries[i].key != key)
            {
                ++i;
                continue;
            }
            for (int j = i; j + 1 < count; ++j)
            {
                entries[j] = entries[j + 1];
            }
            count -= 1;
            entries[count] = Entry {};
        }
    }

    void setAmount(int key, float amount)
    {
        for (int i = 0; i < count; ++i)
        {
            if (entries[i].key == key)
            {
                entries[i].amount = amount;
            }
        }
    }

    void setFirstAmount(int key, float amount)
    {
        for (int i = 0; i < count; ++i)
        {
            if (entries[i].key == key)
            {
                entries[i].amount = amount;
                return;
            }
        }
    }

    int countKey(int key) const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
        {
            n += entries[i].key == key ? 1 : 0;
        }
        return n;
    }
};
