// The hook of the folder tasks, per thread that starts runs.
#include "engine/speed/folderfiles.h"

namespace {

thread_local FolderFilesHook* t_hook = nullptr;

} // namespace

FolderFilesHookScope::FolderFilesHookScope(FolderFilesHook& hook) : m_outer(t_hook) {
    t_hook = &hook;
}

FolderFilesHookScope::~FolderFilesHookScope() {
    t_hook = m_outer;
}

FolderFilesHook* CurrentFolderFilesHook() {
    return t_hook;
}
