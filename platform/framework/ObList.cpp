/*
 * Makes CObList archivable, with CObject as runtime base and schema 0.
 */
#include "platform/framework/ObList.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
