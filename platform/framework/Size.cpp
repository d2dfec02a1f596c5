/*
 * Archives a size as cx then cy; both operators must keep that order.
 */
#include "platform/framework/Size.h"

#include "platform/framework/Archive.h"

CArchive& operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }

CArchive& operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
