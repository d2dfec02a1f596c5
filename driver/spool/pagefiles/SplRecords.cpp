#include "driver/spool/pagefiles/SplRecords.h"

// "OndixPrintDriver" in UTF-16LE, without a terminator.
const BYTE kSplFileMagic[kFileMagicSize] = {'O', 0, 'n', 0, 'd', 0, 'i', 0, 'x', 0, 'P', 0, 'r', 0, 'i', 0,
                                            'n', 0, 't', 0, 'D', 0, 'r', 0, 'i', 0, 'v', 0, 'e', 0, 'r', 0};
