#pragma once
// The model's own command packets around a job (section
// "ModelDependentCommand" of the driver data file named in the job
// settings), the dummy data that flushes the printer's input, and the
// identity of the sending host that a job-header packet and the progress
// meter carry.

#include <string>

#include "driver/spool/hook/SplJobContext.h"

enum SplCommandGroup { kPrePrintCommands = 0, kPostPrintCommands = 1 };

// Builds the packets of one base key ("PrePrintJS0" and its successors up
// to the digit 9) into `buffer`; `size` receives the bytes needed. 1 when a
// key was found, no value failed and everything fitted.
int SplBuildModelCommands(SplJobContext* job, const WCHAR* baseKey, BYTE* buffer, DWORD capacity, DWORD* size);
// Sends the packets of every base key of the group through the job's
// stream (the caller flushes it).
int SplSendModelCommands(SplJobContext* job, SplCommandGroup group);
// Two blocks of the flush command and 32767 zero bytes each.
int SplSendDummyData(SplJobContext* job);
// Whether "DmdataFlush" asks for the dummy data.
bool SplWantsDummyData(SplJobContext* job);

// 1 when the model's job header carries the host identity ("H"), 2 when it
// carries the machine name ("O"), 0 without a job header.
int SplFindJobHeaderKind(SplJobContext* job);
// The first network adapter's hardware address.
bool SplGetAdapterAddress(BYTE address[6]);
// The host record: the adapter address, else the machine name, the
// document name or the job's user text (kinds 1, 0, 2, 3).
bool SplGetHostIdentity(SplJobContext* job, HostRecord* record);
bool SplGetMachineNameRecord(SplJobContext* job, HostRecord* record);
