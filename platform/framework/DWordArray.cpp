/*
 * Makes CDWordArray archivable, with CObject as runtime base and schema 0.
 */
#include "platform/framework/DWordArray.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
