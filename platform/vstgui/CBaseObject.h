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
