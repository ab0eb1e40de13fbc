#pragma once

#include <vector>

class AComponent;

// The child list of a panel, in order, duplicates allowed. The list does not own its children.
class AContainer
{
public:
    AContainer();
    virtual ~AContainer();

    // Appends the child, makes this its parent and marks it undrawn.
    virtual void add(AComponent* child);
    // Erases every entry equal to the child and clears its parent.
    virtual void remove(AComponent* child);
    virtual void invalidateChild(AComponent* child) = 0;

    bool contains(const AComponent* child) const;
    void removeAll();
    // As removeAll, deleting every child. Each child leaves the list before it is deleted, so a
    // destructor that touches its siblings (or removes them) leaves the walk sound.
    void deleteAll();
    // The last child in the list whose hit test accepts the point, or null.
    AComponent* childAt(int px, int py) const;

    const std::vector<AComponent*>& getChildren() const { return children; }
    bool hasListChanged() const { return listChanged; }

protected:
    std::vector<AComponent*> children;
    bool listChanged = false;
};
