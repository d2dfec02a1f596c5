#pragma once
// The source manager's dialogs: the choice of a source and the source's
// own window.

#define IDD_SELECT_SOURCE 100
#define IDD_SOURCE 101
#define IDC_SOURCE_LIST 1000
#define IDC_SOURCE_DEVICE 1001
#define IDC_SOURCE_SCAN 1002
#define IDC_SOURCE_STATE 1003
#define IDC_SOURCE_PROGRESS 1004
