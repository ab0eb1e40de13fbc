#pragma once

class ATextEdit;

// Told when the user confirmed the text of a text edit.
class ATextEditListener
{
public:
    virtual ~ATextEditListener() = default;
    virtual void textEntered(ATextEdit* textEdit) = 0;
};
