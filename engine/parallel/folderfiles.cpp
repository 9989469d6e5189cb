// The hook of the folder tasks, per thread that starts runs.
#include "engine/parallel/folderfiles.h"

namespace {

thread_local FolderFilesHook* t_pHook = nullptr;

} // namespace

FolderFilesHookScope::FolderFilesHookScope(FolderFilesHook& hook) : m_pOuter(t_pHook) {
    t_pHook = &hook;
}

FolderFilesHookScope::~FolderFilesHookScope() {
    t_pHook = m_pOuter;
}

FolderFilesHook* CurrentFolderFilesHook() {
    return t_pHook;
}
