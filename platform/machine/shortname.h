// FAT 8.3 names: validity, the DOS truncation of typed names, aliases for host names, wildcards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kettrix::machine {

// True for a name FAT could store as it stands: 1 to 8 characters, optionally a dot and 1 to 3
// more, upper-case letters, digits and the special characters DOS allows.
bool IsShortName(std::string_view name);

// What DOS makes of a name typed in a path: upper case, base cut to 8 and extension to 3
// characters ("hyperlink.hyp" becomes "HYPERLIN.HYP"). No value for a name DOS rejects:
// empty, more than one dot, a character outside the short-name set, or wildcards.
std::optional<std::string> NormalizeTypedName(std::string_view name);

// The alias a host name gets when it is no short name: the first six usable characters of its
// base, "~", a number, and the first three usable characters of its last extension, picking the
// first number for which taken() is false.
std::string MakeAlias(std::string_view hostName,
                      const std::function<bool(const std::string&)>& taken);

// DOS wildcard matching in the 11-character form of FCBs: '*' fills the rest of its half with
// '?', '?' matches any character or the padding. The mask is compared case-insensitively.
bool MatchesMask(std::string_view shortName, std::string_view mask);

} // namespace kettrix::machine
