#pragma once
// Where a module named by LoadLibrary is found.
//
// Backslashes in the name become slashes. A name that holds a slash is a
// path (relative names against the current folder). A bare name is looked
// for, in this order, in
//   1. the folder of the running executable (ExecutableFolder: where it
//      cannot find its own file, the folder the build put the programs and
//      modules in),
//   2. each folder of $KAVELO_MODULE_PATH (separated by ':'),
//   3. the installed module folder (<prefix>/lib/kavelo),
// and never in the current folder.
// In each folder the name is tried as given and then in our own file names:
// a Windows suffix ".dll" or ".exe" (any case) is dropped, a stem without one
// is used whole, and "<stem>.so" and "lib<stem>.so" are tried, with the stem
// as given and in lower case ("USP10.DLL" -> "libusp10.so"). A load as a
// data file also tries "<stem>.res", the resource bundle of the module.
// The dynamic linker's own search (LD_LIBRARY_PATH, system folders) is never
// used, so a bare name can only bind to a module of ours.

#include <string>
#include <string_view>
#include <vector>

// The file names tried for `name` in each folder, in order.
std::vector<std::string> ModuleFileNameCandidates(std::string_view fileName, bool dataFile);

// The folders `name` is looked for in, in order: the search folders for a
// bare name, the path's own folder for a path.
std::vector<std::string> ModuleSearchFolders(std::string_view name);

// The full path of the first existing candidate, or an empty string.
std::string ResolveModulePath(std::string_view name, bool dataFile);

// The path of the running executable, as the system told it at start
// (/proc/self/exe, or where there is no /proc the path the program was
// started from, made whole); empty where neither names its file.
std::string ExecutablePath();
// Its folder (no trailing slash), where the files it reads beside itself
// lie; where it cannot find its own file, ProgramFolder(), never the
// current folder.
std::string ExecutableFolder();
// The folder the build put the programs, their modules and the files they
// read beside them in (the build tree's bin/ folder, or the folder a
// package installs them in), wherever the running program lies.
std::string ProgramFolder();
