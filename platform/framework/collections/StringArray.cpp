/*
 * Registers the string array by name for creation from archives.
 */
#include "platform/framework/collections/StringArray.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
