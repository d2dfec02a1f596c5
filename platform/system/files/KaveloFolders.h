#pragma once
// Where the system keeps its machine-wide and per-user files.
//
// Machine root: $KAVELO_ROOT when set, otherwise the root the build was
// configured with (KAVELO_DEFAULT_ROOT: <build>/var for a build tree, the
// installed data folder for a package). The machine registry hive, the
// printer driver folder and the all-users application data live under it.
//
// Per-user folders follow the XDG base directories: settings under
// $XDG_CONFIG_HOME/kavelo (fallback ~/.config/kavelo), data under
// $XDG_DATA_HOME/kavelo (fallback ~/.local/share/kavelo).
//
// Folders made here are never writable by everyone: per-user folders are
// 0700, machine folders 0755, both owned by the user who made them.

#include <string>
#include <sys/types.h>

#include "platform/base/types/WinTypes.h"

constexpr mode_t kUserFolderMode = 0700;
constexpr mode_t kMachineFolderMode = 0755;

std::string UserHomeFolder();
std::string XdgConfigHome();
std::string XdgDataHome();
std::string KaveloMachineRoot();
std::string KaveloUserConfigFolder();
std::string KaveloUserDataFolder();
// A folder for what is the user's alone (copies made of the user's own
// pictures): `name` under KaveloUserDataFolder(), made 0700 when missing
// and closed to others when it was open. Empty when it cannot be made or
// is not the user's own real folder (a link, or another user's).
std::string KaveloUserPrivateFolder(const std::string& name);

// Makes the folder and any missing parents; folders that already exist are
// left as they are. Answers a Windows error code (0 on success).
DWORD CreateFolderChain(const std::string& path, mode_t mode);

// Joins two native path parts with exactly one '/' between them.
std::string JoinPath(const std::string& folder, const std::string& name);
