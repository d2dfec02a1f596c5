#pragma once
// The temp files of a job: the job file of each settings part, the page
// files with their continuation files, the capture chains, and their
// removal, per job and once a day for what earlier jobs left behind.
//
// A file that names another file holds only its bare temp name; such a
// name is accepted only in the form this hook gives its files ("DSP",
// letters and digits, ".tmp"), and only files of that form inside the job's
// own folder are ever opened by name or deleted.

#include "driver/spool/hook/SplJobContext.h"

// A name this hook gives its files.
bool SplIsBareTempName(WStringView name);
// The temp folder joined with a bare temp name; false for any other name or
// a path of 260 characters or more.
bool SplJoinTempPath(const SplJobContext* job, WStringView name, WString* path);
// The name and extension of a path with `insert` before the extension;
// false when the result does not fit `size` characters with its zero.
bool SplFileNamePart(WStringView path, std::size_t size, WStringView insert, WString* name);

// A new temp file "DSP<key>s<n>.tmp" in the job's folder (the key of the
// life of the process that makes it, ProcessLife: the name says which
// process made it, whatever its pid namespace), with the file magic when
// asked; `path` receives its name also after a later failure.
bool SplCreateTempFile(SplJobContext* job, WString* path, SplFile* file, bool magic);
// Deletes a file of the job unless the job keeps its temp files; only bare
// temp names in the job's folder are deleted.
bool SplDeleteTempFile(const SplJobContext* job, const WString& path);

// The 748-byte header of a page file named by a bare temp name.
bool SplReadPageHeader(const SplJobContext* job, WStringView name, PageFileHeader* header);

// Writes the job file of a job (0x11) or settings (0x12) record; `first` for
// the first record of the job. 1 on success.
int SplSaveJobFile(SplJobContext* job, const BYTE* record, DWORD length, bool first);
// Deletes a page file and its continuation files (all or nothing).
bool SplDeletePageChain(const SplJobContext* job, WStringView name);
// Deletes a capture chain from its first file's full path.
bool SplDeleteCaptureChain(const SplJobContext* job, const WString& firstPath);
// Deletes every file the list names (pages with their job files, captures).
void SplDeleteListedFiles(SplJobContext* job, const SplFile& list);
// Copies a remote watermark file of the first page into the job's folder.
void SplCopyRemoteWatermark(SplJobContext* job);

// Removes the job's old temp files ("DSP" and "JCP" that carry the file
// magic and were last written more than a day ago).
void SplEraseOldTempFiles(SplJobContext* job, const WCHAR* prefix);
void SplEraseOldSpoolFiles(SplJobContext* job);
// Removes the temp files in the job's folder that processes which have
// ended made (a killed job's); never those of a running process.
void SplEraseTempFilesOfEndedProcesses(SplJobContext* job);
