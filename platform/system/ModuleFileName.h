#pragma once
// GetModuleFileName. A null module is the running program (its path from
// /proc/self/exe). Other modules are answered by the resolver that the
// module-binding code registers, since only it knows what its handles are.

#include <string>

#include "platform/base/WinTypes.h"

// The full native path of a module; false when the handle is unknown.
using ModulePathResolver = bool (*)(HMODULE module, std::string* path);
void SetModulePathResolver(ModulePathResolver resolver);

// The length copied. A buffer that is too small receives as much as fits
// and a terminator; the answer is then `size` and the error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
