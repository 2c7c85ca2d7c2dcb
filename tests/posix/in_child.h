#pragma once
// Runs part of a test in a child process, for what the test's own process must not keep:
// a private mount namespace and its mounts, a filter on a system call. Failed
// expectations in the child print as anywhere else; the parent learns that there were.
#include <functional>
#include <string>

namespace pellmora::test {

// "" when body ran in the child without a failed expectation; "skip: WHY" when setUp,
// run first in the child, returned WHY; otherwise what went wrong.
std::string runInChild(const std::function<std::string()>& setUp,
                       const std::function<void()>& body);

// Steps for setUp; each returns "" or why it can't be done here.

// From now on openat2 answers ENOSYS, as before Linux 5.6 or under a sandbox that filters
// it: the older way, one folder at a time, is the one taken.
std::string refuseOpenat2();
// A private mount namespace whose mounts leave the rest of the machine untouched (root).
std::string enterMountNamespace();
// A fresh tmpfs over folder.
std::string mountTmpfs(const std::string& folder);
// folder's content copied to an ext2 image (at image) whose folders report no entry
// types, mounted read-only over folder: every entry then reads as DT_UNKNOWN.
std::string mountWithoutEntryTypes(const std::string& folder, const std::string& image);

} // namespace pellmora::test
