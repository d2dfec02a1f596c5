#pragma once
// One POSIX shared memory object, named or anonymous, mapped whole into this
// process, with the lifetime of a Windows named object: it exists while some
// process holds it open and disappears with the last holder, even when
// holders die without closing.
//
// The lifetime is kept with open-file-description locks on the object:
// every holder keeps a shared lock on byte 1 for as long as it holds the
// object; opening and closing hold an exclusive lock on byte 0 while they
// look at the object. A closer that finds no other lock on byte 1 unlinks the
// name. Locks vanish with the process that held them, so a crashed holder
// never keeps an object alive. An opener that finds the name already unlinked
// (link count 0) starts again and makes a new object. Byte 2 is the
// object's own lock of one holder at a time (TryTakeOwnerLock), which a
// mutex takes for as long as a thread of the process owns it.
//
// Objects are created with mode 0600: only the owning user can open them.
// The folder is every user's to make files in, so a name may already be
// another user's file (left there, or planted to be written into, read or
// held by us): such a file, and a name that is no plain file, is never
// locked, sized, mapped or changed. The open fails with ERROR_LOCK_FAILED
// and, as its place, the file, what is wrong with it and whose it is ("the
// shared object /dev/shm/kavelo.0.… belongs to the user nobody, not to
// root").
//
// A new object is given all its memory as it is made, before anyone maps
// it: the folder of named objects is a memory file system of limited size
// (a container's is 64 MB), and a page that it has no room for when it is
// first touched would end the process with SIGBUS. So a lack of room is a
// failure of the call, which leaves nothing behind, and an opener never
// sees an object shorter than its maker made it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/types/WinTypes.h"

// The folder in which named objects and other files shared by every
// process of the machine live.
constexpr char kSharedObjectFolder[] = "/dev/shm";

class CSharedMemorySegment {
 public:
  enum class Disposition { CreateOrOpen, OpenExisting };

  // Opens or creates the named object. A new object is sized to `size`
  // bytes, zero-filled, and handed to `initialise` before any other process
  // can see it; `created` tells which happened. On failure answers null with
  // the Windows error set (ERROR_FILE_NOT_FOUND when OpenExisting finds
  // nothing); an object that could not be made there, for want of room or
  // of a free name (ERROR_DISK_FULL), has the shared-object folder as the
  // error's place; another user's file of that name, or a name that is no
  // plain file, is ERROR_LOCK_FAILED with what is wrong with it as the
  // place.
  static std::unique_ptr<CSharedMemorySegment> OpenNamed(const std::string& posixName, std::size_t size,
                                                         Disposition disposition,
                                                         const std::function<void(void*)>& initialise, bool* created);
  // Unlinks the named objects whose names start with `posixPrefix` and that
  // no process holds any more: those whose every holder died without
  // closing (a killed process never unlinks what it held last).
  static void RemoveUnheld(const std::string& posixPrefix);
  // A private object backed by memory alone, not reachable by name.
  static std::unique_ptr<CSharedMemorySegment> CreateAnonymous(std::size_t size);

  ~CSharedMemorySegment();
  CSharedMemorySegment(const CSharedMemorySegment&) = delete;
  CSharedMemorySegment& operator=(const CSharedMemorySegment&) = delete;

  // The lock of one holder at a time, of this holder's open description:
  // the kernel lets go of it with the process that holds it, however that
  // process ends, and whatever pid namespace it runs in. True when taken
  // (or already this holder's); false while another holder has it, or with
  // errno set where the lock could not be asked for.
  bool TryTakeOwnerLock() const;
  void DropOwnerLock() const;

  int Descriptor() const { return m_fd; }
  std::size_t Size() const { return m_size; }
  void* Base() const { return m_base; }

 private:
  CSharedMemorySegment(int fd, std::string posixName, std::size_t size, void* base);

  int m_fd;
  std::string m_name;  // empty for an anonymous object
  std::size_t m_size;
  void* m_base;
};
