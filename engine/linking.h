// The steps that the full rebuild and the update share: the work buffer, the path index, and
// linking the names collected for one module.
#pragma once

#include <utility>
#include <vector>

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

// The used records' side of the links an analysis finds, kept until it ends: those records lie
// all over the list, and one pass over them at the end waits for memory far less than an add to
// one of them between the work on every two modules.
class CPendingUsers {
public:
    void Add(WORD nUsed, WORD nUser) { m_links.emplace_back(nUsed, nUser); }
    // Appends each user to its used record's m_wUsedBy in the order added, and forgets them.
    void AddTo(CHyperLinkList& list);

private:
    std::vector<std::pair<WORD, WORD>> m_links; // used, user
};

// Links record i with every record that a name of m_mapRefs resolves to, on both sides (the
// used records' side through `users`), and empties m_mapRefs. The targets found ahead answer
// where they still hold; the resolver the rest.
void LinkReferences(CHyperLinkList& list, int i, CNameResolver& resolver,
                    const ModuleTargets& known, CPendingUsers& users);
