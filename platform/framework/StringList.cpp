/*
 * Makes CStringList archivable, with CObject as runtime base and schema 0.
 */
#include "platform/framework/StringList.h"

IMPLEMENT_SERIAL(CStringList, CObject, 0)
