// CObject and run-time class records: class name, size, schema, base link and
// creation function, with the kind-of test and creation by record or by name.
#pragma once
#include "framework/fwdefs.h"

class CObject;

struct FW_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                          // 0xFFFF: not serialisable
  CObject* (PASCAL* m_pfnCreateObject)();  // null for abstract classes
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;             // next record of the same module

  // A new object of this class, or null when the class has no creation function
  // or the allocation fails.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The record whose class name equals lpszClassName, searched in every module.
  static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
};

// Links a record into the class list of the module that contains it; one such
// object is made, at static initialisation, for every record.
struct FW_API AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

// The first record of the class list of one module (executable or DLL).
FW_API CRuntimeClass* AfxGetModuleClassList(HMODULE hModule);

class FW_API CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();

  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  static CRuntimeClass classCObject;

 protected:
  CObject() {}
  CObject(const CObject&) {}
  CObject& operator=(const CObject&) { return *this; }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)     \
 public:                                \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* PASCAL CreateObject();

#define FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                 \
  CRuntimeClass class_name::class##class_name = {                                       \
      #class_name, sizeof(class_name), 0xFFFF, pfnNew, RUNTIME_CLASS(base_class_name), \
      nullptr};                                                                         \
  static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);        \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* PASCAL class_name::CreateObject() { return new class_name; } \
  FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
