#pragma once
// Run-time class information: the name, schema and factory of a class, its
// base class, and the process-wide table through which archives create
// objects from the class names they read.
//
// Every class declared with DECLARE_DYNAMIC, DECLARE_DYNCREATE or
// DECLARE_SERIAL and implemented with the matching IMPLEMENT_ macro is entered
// into the table by name when the program starts. Only classes with a schema
// (IMPLEMENT_SERIAL) can be written to or read from an archive; the other two
// forms carry the schema 0xFFFF, "not serializable".
//
// Registration happens in the static initialiser of the file holding the
// IMPLEMENT_ macro, so a class that is only ever created by name from an
// archive must live in an object file the program links (any reference to the
// class from linked code, RUNTIME_CLASS included, is enough).

#include "platform/base/types/WinTypes.h"

class CObject;
class CArchive;

// Flag of a schema number: objects of the class accept any stored schema,
// which they learn through CArchive::GetObjectSchema. Only the low 16 bits of
// a schema are stored, so the flag never reaches the archive.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of classes that cannot be archived.
constexpr UINT NOT_SERIALIZABLE_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  BOOL IsSerializable() const { return m_wSchema != NOT_SERIALIZABLE_SCHEMA; }

  // The registered class of that exact name (case-sensitive), or nullptr.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  // A new object of the registered class of that name, or nullptr when no
  // such class exists or it has no factory.
  static CObject* CreateObject(LPCSTR lpszClassName);

  // The class record of the archive format: WORD schema, WORD name length,
  // then the name's bytes without terminator.
  void Store(CArchive& ar) const;
  // Reads a class record and answers the registered class of that name, or
  // nullptr when the name is unknown or too long to be a class name; the
  // stored schema goes to *pwSchemaNum.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);

  static void Register(CRuntimeClass* pClass);
};

// Longest class name the archive accepts, in bytes (a name buffer of 64 with
// its terminator).
constexpr WORD kMaxArchivedClassName = 63;

// Enters a class into the table by name; one static instance per class.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { CRuntimeClass::Register(pNewClass); }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)              \
 public:                                         \
  static CRuntimeClass class##class_name;        \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                            \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),     \
                                                 static_cast<UINT>(wSchema), pfnNew,                    \
                                                 RUNTIME_CLASS(base_class_name)};                       \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }              \
  static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIALIZABLE_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)      \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIALIZABLE_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                             \
  CObject* class_name::CreateObject() { return new class_name; }                          \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)   \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                   \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));             \
    return ar;                                                                             \
  }
