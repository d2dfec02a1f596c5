/*
 * Makes CStringArray archivable, with CObject as runtime base and schema 0.
 */
#include "platform/framework/StringArray.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
