// CObject and CRuntimeClass: run-time class information, and the registry of serializable
// classes through which an archive creates an object from the class name stored in a file.
#pragma once

#include "platform/base/wintypes.h"

class CArchive;
class CObject;

struct CRuntimeClass {
    // A class without a creation function is not serializable and is not registered; one with
    // it is entered in the registry under its name.
    CRuntimeClass(LPCSTR lpszClassName, UINT wSchema, CObject* (*pfnCreateObject)(),
                  const CRuntimeClass* pBaseClass);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of this exact, case-sensitive name, or null.
    static const CRuntimeClass* FromName(LPCSTR lpszClassName);

    LPCSTR m_lpszClassName;
    UINT m_wSchema; // 0xFFFF for a class that is not serializable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
};

// The creation function of a serializable class.
template <class T> CObject* AfxCreateObject() {
    return new T;
}

class CObject {
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    // Writes the object's members in storing mode and reads them in loading mode.
    virtual void Serialize(CArchive& ar);

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
