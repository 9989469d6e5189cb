// The walk shared by the discovery scan and the update's scan: every NE module of a tree, files
// of a directory before its subdirectories, with the cancel test on entry to every directory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "engine/runhost.h"

struct ReadModule;

// Receives the full path of each module found, the memo's line for it (ProbeMemo::kNoLine for
// none) and, when the walk reads modules, its reading; FALSE stops the walk.
using ModuleSink = std::function<BOOL(LPCSTR pszPath, std::size_t nMemoLine, ReadModule* pReading)>;

class ProbeMemo;

// FALSE when a cancel request stopped the walk at this level or below, or the sink stopped it.
// Candidates and folders whose path is too long for DOS are counted in nTooLong. With a memo,
// candidates unchanged since the last run are not opened again. With a block size (the
// rebuild's), every candidate is read once and each module's reading goes to the sink.
BOOL WalkModuleTree(LPCSTR pszPattern, CRunHost& host, const ModuleSink& onModule, int& nTooLong,
                    ProbeMemo* pMemo, std::optional<std::size_t> readBlockSize);
