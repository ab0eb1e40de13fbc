#pragma once

// The build identifier, date ("Mmm dd yyyy") and time ("hh:mm:ss") of this build of the editor.
// The compiler takes the date and time from SOURCE_DATE_EPOCH when it is set, so a reproducible
// build shows the same line.
struct BuildStamp
{
    static const char* identifier();
    static const char* date();
    static const char* time();
};
