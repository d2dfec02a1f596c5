#pragma once
// Locales made once and then kept for the life of the process.
//
// newlocale and freelocale take the C library's process-wide locale lock,
// as setlocale does. A thread that ends or is cancelled while it holds that
// lock to read (inside a translated message such as strerror's, as a
// scanner backend cancels its reader thread when a scan is given up) leaves
// it held for good, and every newlocale after that waits forever: the
// program froze at its next lookup of the paper size. A locale made once
// is afterwards only read (nl_langinfo_l, strftime_l), which takes no lock.

#include <locale.h>

#include <string>

// The locale of the categories of `mask` named `name` ("" for the one the
// environment names), made at the first call for that mask and name; null
// where the system has no such locale.
locale_t HeldLocale(int mask, const std::string& name);
