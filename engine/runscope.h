// One run's progress: begun when the scope is, ended on every way out of the run. While it
// lasts, the machine keeps each folder listing it has read for the rest of the run, so that the
// walk and every existence test of the resolution are answered from one listing per folder.
#pragma once

#include <optional>

#include "engine/runhost.h"
#include "platform/drivescan.h"

class CHyperLinkList;

class CRunScope {
public:
    explicit CRunScope(CRunHost& host) : m_host(host) {
        m_listings.emplace();
        m_host.BeginRun();
    }
    ~CRunScope() { End(); }
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

    void End() {
        if (!m_bEnded) {
            m_bEnded = true;
            m_host.EndRun();
            m_listings.reset();
        }
    }

private:
    CRunHost& m_host;
    std::optional<kettrix::drivescan::RunScope> m_listings;
    bool m_bEnded = false;
};

// Ends a run whose work must not be kept: the list is emptied, the progress ended and the list
// read back from HYPERLINK.HYP.
void DiscardRun(CHyperLinkList& list, CRunScope& scope, CRunHost& host);
