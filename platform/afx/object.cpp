// Run-time class information and the registry of serializable classes.
#include "platform/afx/object.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT kNoSchema = 0xFFFF;

// Function-local, so that classes registered during static construction find it ready.
std::vector<const CRuntimeClass*>& Registry() {
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

} // namespace

CRuntimeClass::CRuntimeClass(LPCSTR lpszClassName, UINT wSchema, CObject* (*pfnCreateObject)(),
                             const CRuntimeClass* pBaseClass)
    : m_lpszClassName(lpszClassName), m_wSchema(wSchema), m_pfnCreateObject(pfnCreateObject),
      m_pBaseClass(pBaseClass) {
    // Only classes that can be created are entered, so FromName does not find an abstract class or
    // CObject itself. The registry keeps the pointer, so the class information must live as long
    // as lookups are made.
    if (m_pfnCreateObject) {
        Registry().push_back(this);
    }
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at the class itself, so a class counts as derived from itself. Classes are
    // compared by address, not by name, which requires a single CRuntimeClass object for each
    // class.
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass) {
            return TRUE;
        }
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    for (const CRuntimeClass* pClass : Registry()) {
        // The match is case-sensitive; if two classes share a name, the one registered first wins.
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0) {
            return pClass;
        }
    }
    return nullptr;
}

// The null base ends the walk in IsDerivedFrom, and the null creator makes CreateObject return
// null.
const CRuntimeClass CObject::classCObject{"CObject", kNoSchema, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {
}
