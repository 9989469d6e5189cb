// The users of a library, from the list and from what Windows loads.
#include "winload/users.h"

namespace kettrix::winload {
namespace {

constexpr std::size_t kUsersNamedInRefusal = 3;

// Files one user under the library's resolved path. The key is compared exactly, so it has to be
// in upper case already, as the lookups in Of and KeptByWindows pass theirs through UpperPath.
void Add(std::unordered_map<std::string, std::vector<LibraryUser>>& index,
         const std::string& resolved, LibraryUser user) {
    // An empty path means the name led to no file; without this return all such names would gather
    // under one empty key.
    if (resolved.empty()) {
        return;
    }
    std::vector<LibraryUser>& users = index[resolved];
    // A file that names the library twice (imported and in its bytes) counts once.
    for (const LibraryUser& known : users) {
        // INI entries are exempt on both sides: two keys of one INI file share its path but are
        // separate uses, and each is kept.
        if (known.path == user.path && known.kind != UserKind::IniEntry &&
            user.kind != UserKind::IniEntry) {
            return;
        }
    }
    users.push_back(std::move(user));
}

} // namespace

const char* UserKindName(UserKind kind) {
    switch (kind) {
    case UserKind::Module:
        return "module";
    case UserKind::Imports:
        return "imports";
    case UserKind::Names:
        return "names";
    case UserKind::IniEntry:
        return "ini";
    }
    return "module";
}

std::string DescribeUser(const LibraryUser& user) {
    switch (user.kind) {
    case UserKind::Module:
        return user.path;
    case UserKind::Imports:
        return user.path + " imports it";
    case UserKind::Names:
        return user.path + " names it";
    case UserKind::IniEntry:
        return user.path + " [" + user.section + "] " + user.key;
    }
    return user.path;
}

// Imports go in before the names of the same file, so a library both imported and named is kept as
// Imports. The list is held by reference and must outlive this object; what is needed of the loads
// is copied into m_outside.
LibraryUsers::LibraryUsers(const CHyperLinkList& list, const WindowsLoads& loads) : m_list(list) {
    for (const OtherNeFile& file : loads.other.files) {
        for (const NameUse& use : file.imports) {
            Add(m_outside, use.resolved, {UserKind::Imports, file.path, {}, {}, 0});
        }
        for (const NameUse& use : file.named) {
            Add(m_outside, use.resolved, {UserKind::Names, file.path, {}, {}, 0});
        }
    }
    for (const IniName& name : loads.ini.names) {
        Add(m_outside, name.resolved,
            {UserKind::IniEntry, name.iniFile, name.section, name.key, name.lineNumber});
    }
}

std::vector<LibraryUser> LibraryUsers::Of(const std::string& dosPath) const {
    const std::string upper = UpperPath(dosPath);
    std::vector<LibraryUser> users;
    for (int i = 0; i < m_list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* record = m_list.GetRecord(i);
        // Records without a path are skipped, so an empty dosPath matches no module.
        if (record->m_strPath.IsEmpty() || UpperPath(record->m_strPath.View()) != upper) {
            continue;
        }
        for (int k = 0; k < record->m_wUsedBy.GetSize(); ++k) {
            const int userIndex = record->m_wUsedBy[k];
            // An index past the end of the list, or one whose record has no path, gives no user.
            if (userIndex < m_list.m_arRecords.GetSize() && !m_list.GetPath(userIndex).IsEmpty()) {
                users.push_back(
                    {UserKind::Module, std::string(m_list.GetPath(userIndex).View()), {}, {}, 0});
            }
        }
        // Only the first record with this path is used.
        break;
    }
    if (const auto it = m_outside.find(upper); it != m_outside.end()) {
        users.insert(users.end(), it->second.begin(), it->second.end());
    }
    return users;
}

bool LibraryUsers::KeptByWindows(const std::string& dosPath) const {
    // Add creates a key only together with its first user, so finding the key is enough.
    return m_outside.contains(UpperPath(dosPath));
}

std::string RefusalToDelete(const CHyperLinkList& list, const CRunDirs& dirs,
                            const std::string& dosPath) {
    const std::vector<LibraryUser> users = LibraryUsers(list, KnowWindowsLoads(dirs)).Of(dosPath);
    if (users.empty()) {
        return {};
    }
    std::string text = dosPath + " is in use (" + std::to_string(users.size()) +
                       (users.size() == 1 ? " user" : " users") + "): ";
    for (std::size_t i = 0; i < users.size() && i < kUsersNamedInRefusal; ++i) {
        text += (i ? "; " : "") + DescribeUser(users[i]);
    }
    // With 5 users, three are described and the text ends in "; and 2 more"; with 3 nothing is
    // added.
    if (users.size() > kUsersNamedInRefusal) {
        text += "; and " + std::to_string(users.size() - kUsersNamedInRefusal) + " more";
    }
    return text;
}

} // namespace kettrix::winload
