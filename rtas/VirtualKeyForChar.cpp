/*
 * Maps the characters +, -, 1, 2 and 3 to numeric keypad virtual keys; every other character gives
 * 0.
 */
#include "rtas/VirtualKeyForChar.h"

#include "platform/vst/VstAbi.h"

int32_t virtualKeyForChar(char character)
{
    switch (character)
    {
    case '+':
        return vst::VKEY_ADD;
    case '-':
        return vst::VKEY_SUBTRACT;
    case '1':
        return vst::VKEY_NUMPAD1;
    case '2':
        return vst::VKEY_NUMPAD2;
    case '3':
        return vst::VKEY_NUMPAD3;
    default:
        return 0;
    }
}
