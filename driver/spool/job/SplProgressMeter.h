#pragma once
// The progress meter as the hook drives it: bound by its seven ordinals
// from the module named by module key "ProgressMeterI", one meter per job
// with one meter job, and items set, shown and read by number.

#include "driver/spool/hook/SplJobContext.h"

// Items.
constexpr DWORD kMeterSubmitted = 2;
constexpr DWORD kMeterLayout = 21;
constexpr DWORD kMeterInkSet = 22;
constexpr DWORD kMeterDocument = 23;
constexpr DWORD kMeterState = 101;
constexpr DWORD kMeterPages = 102;
constexpr DWORD kMeterBands = 103;
constexpr DWORD kMeterSecondsLeft = 104;
constexpr DWORD kMeterReply = 201;
constexpr DWORD kMeterNotices = 203;

// Job states (item 101) and replies (item 201).
constexpr DWORD kMeterRunning = 1;
constexpr DWORD kMeterPaused = 17;
constexpr DWORD kMeterEnded = 8;
constexpr DWORD kReplyPause = 1;
constexpr DWORD kReplyResume = 2;
constexpr DWORD kReplyCancel = 3;
constexpr DWORD kReplyStartOption = 10;
constexpr DWORD kReplyRememberMode = 12;
// The turn-over notice of a two-sided job (item 203).
constexpr DWORD kNoticeTurnOver = 4;

// 1 when bound (also when no meter job could be opened), 0 on failure.
int SplBindProgressMeter(SplJobContext* job);
// Closes the meter job and the meter and frees the module.
void SplReleaseProgressMeter(SplJobContext* job);
bool SplMeterJobOpen(const SplJobContext* job);
void SplMeterSet(SplJobContext* job, DWORD item, const void* value);
// Sets the item and shows it; true once it is shown.
bool SplMeterSetAndShow(SplJobContext* job, DWORD item, const void* value);
// The item's u32 value, 0 when the read fails.
DWORD SplMeterRead(SplJobContext* job, DWORD item);
