// Symbols of the test resources, as a resource editor would write them.
#define IDS_HELLO          100
#define IDS_EMPTY_NEXT     101
// String tables are stored in blocks of sixteen ids: 111 = 6 * 16 + 15 closes the block from 96 to
// 111, which also holds 100 and 101.
#define IDS_LAST_IN_BLOCK  111
// Comes to 120, in the following block of 112 to 127.
#define IDS_SECOND_BLOCK   (IDS_HELLO + 20)
#define IDD_SETTINGS       2300
#define IDD_PLAIN          2301
#define IDC_NAME           1001
#define IDC_KIND           1002
#define IDC_TRACK          1003
#define IDR_MAINMENU       200
#define IDR_EXMENU         201
#define IDR_ACCEL          202
#define IDB_PATTERN        300
#define IDI_DOT            301
#define IDC_ARROW_CURSOR   302
#define IDR_TABLE          400
#define IDR_BLOB           401
#define RT_KAVELO_DATA     256
#define ID_FILE_OPEN       40001
#define ID_FILE_EXIT       40002
#define ID_HELP_ABOUT      40003

#ifdef APSTUDIO_INVOKED
#define _APS_NEXT_RESOURCE_VALUE  500
#endif
