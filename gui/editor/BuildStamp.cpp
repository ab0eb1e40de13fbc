/*
 * Returns strings fixed when this one source file is compiled.
 */
#include "gui/editor/BuildStamp.h"

const char* BuildStamp::identifier()
{
    return VANTHOR_BUILD_ID;
}

const char* BuildStamp::date()
{
    return __DATE__;
}

const char* BuildStamp::time()
{
    return __TIME__;
}
