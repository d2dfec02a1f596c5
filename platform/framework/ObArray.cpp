/*
 * Makes CObArray archivable, with CObject as runtime base and schema 0.
 */
#include "platform/framework/ObArray.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
