// A failure in words as the layer that failed told it: a failed write with
// its file or folder, a wait that timed out with what it waited for, or a
// value of a file that could not be used, with the key and the value
// found; and the thread's last error keeping the one place it was given.

#include "platform/base/types/ErrorWords.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "testing/TestOutput.h"

namespace {

// The members are, in order, the words for the file, its path, the key and the value found there;
// the expected sentences below are put together in that order.
const FileValue kModuleKey{"the driver data file", "/drivers/discjet-d1.ini", "OdAUDF0164", "libnone.so"};

// Each case gives an error with a place, a file value or neither, and expects the whole sentence.
// The same error reads differently by what comes with it: ERROR_BAD_EXE_FORMAT with a place gives
// "cannot load the module" and the place, while with a file value it gives the bad value followed
// by "not a module".
TEST(ErrorWords, AFailureSaysWhereAndWhyAsItsLayerToldIt) {
  // Used as a place by itself, worded "cannot write into", and as the start of a file's path,
  // worded "cannot write".
  const std::string folder = testing_support::TestOutputFolder().string();
  const std::string badValue =
      "the driver data file /drivers/discjet-d1.ini has a bad value \"libnone.so\" for OdAUDF0164";
  // The same key with its value emptied: the sentence must then say that the file has no value for
  // the key, instead of quoting an empty one.
  FileValue noValue = kModuleKey;
  noValue.value.clear();
  // ERROR_GEN_FAILURE and ERROR_INVALID_DATA stand for failures without a stated reason, so their
  // sentences end after the place or value with no colon. With neither place nor reason the result
  // is an empty string.
  const struct {
    const char* name;
    DWORD error;
    std::string place;
    FileValue value;
    std::string words;
  } cases[] = {
      {"a full folder", ERROR_DISK_FULL, folder, {}, "cannot write into " + folder + ": No space left on device"},
      {"a file that may not be written", ERROR_ACCESS_DENIED, folder + "/port.prn", {},
       "cannot write " + folder + "/port.prn: Permission denied"},
      {"a reason, nowhere said", ERROR_DISK_FULL, "", {}, "No space left on device"},
      {"a place, no reason said", ERROR_GEN_FAILURE, folder, {}, "cannot write into " + folder},
      {"no word at all", ERROR_GEN_FAILURE, "", {}, ""},
      {"a wait that timed out", ERROR_TIMEOUT, "10 s for a job number while another process held them", {},
       "it waited 10 s for a job number while another process held them"},
      {"a lock that could not be taken", ERROR_LOCK_FAILED,
       "the port's lock file /dev/shm/kavelo-port.x is a pipe of the user nobody, not a plain file", {},
       "the port's lock file /dev/shm/kavelo-port.x is a pipe of the user nobody, not a plain file"},
      {"a module not found", ERROR_MOD_NOT_FOUND, "USP10.DLL: not found in /opt/kavelo/bin", {},
       "cannot load the module USP10.DLL: not found in /opt/kavelo/bin"},
      {"a module that is none", ERROR_BAD_EXE_FORMAT, "USP10.DLL: /x/usp10.so is not a module", {},
       "cannot load the module USP10.DLL: /x/usp10.so is not a module"},
      {"a value naming no file", ERROR_FILE_NOT_FOUND, "", kModuleKey, badValue + ": No such file or directory"},
      {"a value naming a file that is no module", ERROR_BAD_EXE_FORMAT, "", kModuleKey, badValue + ": not a module"},
      {"a value naming a module that cannot be loaded", ERROR_MOD_NOT_FOUND, "", kModuleKey,
       badValue + ": the module cannot be loaded"},
      {"a value naming a module without the entries", ERROR_PROC_NOT_FOUND, "", kModuleKey,
       badValue + ": the module lacks an entry it must have"},
      {"a value, no reason said", ERROR_INVALID_DATA, "", kModuleKey, badValue},
      {"a key that is missing or empty", ERROR_INVALID_DATA, "", noValue,
       "the driver data file /drivers/discjet-d1.ini has no value for OdAUDF0164"},
  };
  for (const auto& c : cases) {
    // Comparing whole sentences also catches a stray separator where a part is absent.
    EXPECT_EQ(FailureInWords(c.error, c.place, c.value), c.words) << c.name;
  }
}

TEST(ErrorWords, TheLastErrorKeepsTheOnePlaceItWasGiven) {
  // A file value and a place share one slot: setting either drops the other, so a reader never
  // pairs an error with details of an earlier failure.
  SetLastErrorAt(ERROR_FILE_NOT_FOUND, kModuleKey);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastErrorFileValue().value, "libnone.so");
  EXPECT_EQ(GetLastErrorPlace(), "");
  SetLastErrorAt(ERROR_DISK_FULL, std::string("/var/spool"));
  EXPECT_EQ(GetLastErrorFileValue().file, "") << "a write's place is no value";
  // A layer that hands on the place it was told keeps it.
  SetLastErrorAt(ERROR_WRITE_FAULT, GetLastErrorPlace());
  EXPECT_EQ(GetLastErrorPlace(), "/var/spool");
  SetLastErrorAt(ERROR_FILE_NOT_FOUND, kModuleKey);
  // The argument comes from the very record being replaced, so the key has to survive the call
  // that overwrites it.
  SetLastErrorAt(ERROR_BAD_EXE_FORMAT, GetLastErrorFileValue());
  EXPECT_EQ(GetLastErrorFileValue().key, "OdAUDF0164");
  // The plain setter carries no details and must clear both kinds; otherwise the next failure
  // would be told with an old file or folder.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetLastErrorFileValue().file, "");
  EXPECT_EQ(GetLastErrorPlace(), "");
}

}  // namespace
