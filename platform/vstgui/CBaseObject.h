#pragma once

// Reference counting of the drawing layer's objects: a new object holds one reference; forget
// releases one and deletes the object when none is left.
class CBaseObject
{
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;

    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    void remember()
    {
        ++references;
    }

    void forget()
    {
        if (--references == 0)
            delete this;
    }

    int getNbReference() const
    {
        return references;
    }

private:
    int references = 1;
};

// Makes held refer to replacement: the new object is remembered before the old one is let go.
template <typename T>
void exchangeReference(T*& held, T* replacement)
{
    if (replacement != nullptr)
        replacement->remember();
    if (held != nullptr)
        held->forget();
    held = replacement;
}
