// One run's progress: begun when the scope is, ended on every way out of the run.
#pragma once

#include "engine/runhost.h"
#include "platform/machine/store.h"

class CHyperLinkList;

class CRunScope {
public:
    explicit CRunScope(CRunHost& host) : m_host(host) { m_host.BeginRun(); }
    ~CRunScope() { End(); }
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

    void End() {
        if (!m_bEnded) {
            m_bEnded = true;
            m_host.EndRun();
        }
    }

private:
    CRunHost& m_host;
    bool m_bEnded = false;
    // Each folder is listed once for the whole run; the run's own changes update the listings.
    kettrix::machine::RunScope m_listings;
};

// Ends a run whose work must not be kept: the list is emptied, the progress ended and the list
// read back from HYPERLINK.HYP.
void DiscardRun(CHyperLinkList& list, CRunScope& scope, CRunHost& host);
