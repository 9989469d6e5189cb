// The main window's file list filled from lists of 1,000 to 30,000 records in no sorted order,
// as at start-up after a rebuild of a large tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "app/globals.h"
#include "app/maindialog.h"
#include "app/resources.h"
#include "linkdb/hyperlinklist.h"
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless.h"
#include "res/resource.h"

namespace {

// Times CMainDialog::FillFileList on made-up lists. FillWith draws the folder names at random, so
// the paths come in no sorted order, while the running number keeps each path unique: record 7
// ends in L00007.DLL. The fixed seed gives the same list for a size on every run. BM_FillFileList
// sets g_pHyperLinks before it creates the window and then refills that one window in each pass.
void FillWith(CHyperLinkList& list, int nRecords) {
    std::mt19937 random(12);
    for (int i = 0; i < nRecords; ++i) {
        char szPath[64];
        std::snprintf(szPath, sizeof szPath, "C:\\APPS\\G%02u\\APP%05u\\L%05u.DLL",
                      static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 99999),
                      static_cast<unsigned>(i));
        auto* pRecord = new CHyperLinkData;
        pRecord->m_strPath = szPath;
        pRecord->m_byStatus = 1;
        list.m_arRecords.Add(pRecord);
    }
}

void BM_FillFileList(benchmark::State& state) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    FillWith(list, static_cast<int>(state.range(0)));
    g_pHyperLinks = &list;
    CMainDialog main;
    if (!main.Create(IDD_MAIN)) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        main.FillFileList();
    }
    main.DestroyWindow();
    // The list is local to this function, so the global must not keep its address.
    g_pHyperLinks = nullptr;
    // Makes the report show records per second, which can be compared across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_FillFileList)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    kettrix::headless::Install();
    AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
