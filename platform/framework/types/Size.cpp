/*
 * Streams a size through an archive; both operators must keep the same field order.
 */
#include "platform/framework/types/Size.h"

#include "platform/framework/archive/Archive.h"

CArchive& operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }

CArchive& operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
