#pragma once
// The file system a hive's database reaches its files through: the
// system's own, except that a log that the database could open for reading
// only, in place of writing, is one it cannot open at all unless this
// process may only read it. Left alone, the database would take a log it
// failed to open for writing (no file number left) for one it may not
// write, and refuse every write as one into a store this process may only
// read ("Permission denied"); refused, the step fails with the system's
// reason ("Too many open files"), as the hive tells every file it cannot
// open.

// The name to open a hive's database with (sqlite3_open_v2's `zVfs`);
// registered with the database library on the first call.
const char* HiveFileSystemName();
