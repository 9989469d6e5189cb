// The steps that the full rebuild and the update share: the work buffer, the path index, and
// linking the names collected for one module.
#pragma once

#include "engine/resolver.h"
#include "engine/speed/linktargets.h"
#include "linkdb/hyperlinklist.h"

// The extraction work buffer of one run: 0x6000 bytes asked for, 1024 fewer after each refusal;
// released on every way out.
class CScanBuffer {
public:
    static constexpr WORD kFirstRequest = 0x6000;

    explicit CScanBuffer(CHyperLinkList& list);
    ~CScanBuffer();
    CScanBuffer(const CScanBuffer&) = delete;
    CScanBuffer& operator=(const CScanBuffer&) = delete;

    BOOL Obtained() const { return m_list.m_pScanBuffer != nullptr; }
    void Release();

private:
    CHyperLinkList& m_list;
};

// Links record i with every record that a name of m_mapRefs resolves to, on both sides, and
// empties m_mapRefs. The targets found ahead answer where they still hold; the resolver the rest.
void LinkReferences(CHyperLinkList& list, int i, CNameResolver& resolver,
                    const ModuleTargets& known);
