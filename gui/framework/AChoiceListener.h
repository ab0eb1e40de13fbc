#pragma once

class AChoice;

// Told when the user chose an entry of a choice.
class AChoiceListener
{
public:
    virtual ~AChoiceListener() = default;
    virtual void choiceSelected(AChoice* choice, int index) = 0;
};
