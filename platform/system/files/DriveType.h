#pragma once
// The kind of storage a path lives on, as the Windows drive types name it.
// Windows asks it of a drive root; here every path is on one tree of
// mounted file systems, so the answer is that of the file system that holds
// the path:
//
//   DRIVE_REMOTE     network file systems (NFS, SMB/CIFS, AFS, Ceph, 9P,
//                    Coda, NCP) and user-space file systems whose source is
//                    no block device (sshfs and the like)
//   DRIVE_CDROM      ISO 9660 and UDF
//   DRIVE_RAMDISK    tmpfs and ramfs
//   DRIVE_REMOVABLE  a block device whose disk says it is removable
//   DRIVE_FIXED      any other local file system
//   DRIVE_NO_ROOT_DIR  the path does not exist

#include "platform/base/types/WinTypes.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

UINT GetDriveTypeA(LPCSTR path);
