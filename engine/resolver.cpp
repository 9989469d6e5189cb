// Name resolution with answers kept for the run.
#include "engine/resolver.h"

#include "platform/machine/machine.h"

CString CNameResolver::Resolve(const CString& strModuleDir, const CString& strName) {
    ForgetOnChange();
    const CString* const apDirs[] = {&strModuleDir, &m_dirs.strSystemDir, &m_dirs.strWindowsDir};
    for (const CString* pDir : apDirs) {
        const CString strPath = *pDir + strName;
        if (EntryExists(strPath)) {
            return strPath;
        }
    }
    return SearchPath(strName);
}

BOOL CNameResolver::EntryExists(const CString& strPath) {
    const std::string_view path(strPath, static_cast<std::size_t>(strPath.GetLength()));
    auto it = m_exists.find(path);
    if (it == m_exists.end()) {
        it = m_exists.emplace(std::string(path), dos_access(strPath, 0) == 0).first;
    }
    return it->second ? TRUE : FALSE;
}

CString CNameResolver::SearchPath(const CString& strName) {
    // The search starts in the current directory, so its answer holds for that directory only.
    char szKey[MAX_DOS_PATH];
    std::string key = dos_getcwd(szKey, sizeof szKey) ? szKey : "";
    key += '|';
    key += static_cast<LPCSTR>(strName);
    const auto [it, bNew] = m_onPath.try_emplace(key);
    if (bNew) {
        char szFound[MAX_DOS_PATH];
        dos_searchenv(strName, "PATH", szFound);
        it->second = szFound;
    }
    return CString(it->second.c_str());
}

// A file created, removed or renamed through the platform during the run may change any
// answer kept so far.
void CNameResolver::ForgetOnChange() {
    const std::uint64_t nChanges = kettrix::machine::Current().EntryChanges();
    if (nChanges != m_nEntryChanges) {
        m_nEntryChanges = nChanges;
        m_exists.clear();
        m_onPath.clear();
    }
}
