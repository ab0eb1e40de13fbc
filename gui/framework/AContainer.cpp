/*
 * Keeps an ordered list of child pointers in step with the children's parent links, raising
 * listChanged on each change.
 */
#include "gui/framework/AContainer.h"

#include "gui/framework/AComponent.h"

#include <algorithm>

AContainer::AContainer() = default;

AContainer::~AContainer() = default;

void AContainer::add(AComponent* child)
{
    if (child == nullptr)
        return;
    child->setParent(this);
    children.push_back(child);
    child->setDrawn(false);
    listChanged = true;
}

void AContainer::remove(AComponent* child)
{
    if (child == nullptr)
        return;
    child->setParent(nullptr);
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
    listChanged = true;
}

bool AContainer::contains(const AComponent* child) const
{
    return std::find(children.begin(), children.end(), child) != children.end();
}

void AContainer::removeAll()
{
    for (AComponent* child : children)
        child->setParent(nullptr);
    children.clear();
    listChanged = true;
}

void AContainer::deleteAll()
{
    while (!children.empty())
    {
        AComponent* child = children.front();
        // A child added twice has two entries; both go here, so it is deleted once and no dangling
        // pointer stays in the list.
        children.erase(std::remove(children.begin(), children.end(), child), children.end());
        child->setParent(nullptr);
        delete child;
    }
    listChanged = true;
}

AComponent* AContainer::childAt(int px, int py) const
{
    // Walks backwards, so of two overlapping children the one added last gets the point.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->hitTest(px, py))
            return *it;
    return nullptr;
}
