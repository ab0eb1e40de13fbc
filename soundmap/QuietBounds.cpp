#include "soundmap/QuietBounds.h"

#include <algorithm>

namespace
{

// JUCE offers no public way to write a component's bounds alone. Its bounds member is reached
// through an explicit template instantiation, the one place where the language lets a private
// member be named without its access check: the instantiation defines the friend function that
// hands the member pointer out.
using BoundsMember = juce::Rectangle<int> juce::Component::*;

BoundsMember componentBoundsMember();

template <BoundsMember member>
struct BoundsMemberAccess
{
    friend BoundsMember componentBoundsMember() { return member; }
};

template struct BoundsMemberAccess<&juce::Component::boundsRelativeToParent>;

} // namespace

void QuietBounds::set(juce::Component& component, juce::Rectangle<int> bounds)
{
    // a negative size counts as 0, as setBounds has it
    component.*componentBoundsMember() =
        bounds.withSize(std::max(0, bounds.getWidth()), std::max(0, bounds.getHeight()));
}
