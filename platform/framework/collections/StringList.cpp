/*
 * Registers the string list by name for creation from archives.
 */
#include "platform/framework/collections/StringList.h"

IMPLEMENT_SERIAL(CStringList, CObject, 0)
