#pragma once
// Links for the tests that race a removal: a folder swapped for a link to another folder
// and back, over and over, as a hostile user would while a delete runs. Wine makes no link
// through the Windows calls (CreateSymbolicLinkW answers TRUE and makes nothing, and
// FSCTL_SET_REPARSE_POINT is not supported), but shows a Linux symbolic link to a folder as
// a reparse point: under Wine a Linux program (perl, part of every Debian system) makes the
// links.
// Every link is relative and made inside the test's own tree.
#include <memory>
#include <optional>
#include <string>

namespace pellmora::test {

class LinkSwapper {
public:
    // Swaps `folder` (relative to `tree`) for a link to `target` (relative to the folder's
    // parent) until stopped, moving the folder to `aside` meanwhile. Nothing where no link
    // can be made here.
    static std::unique_ptr<LinkSwapper> start(const std::string& tree, const std::string& folder,
                                              const std::string& aside, const std::string& target);
    virtual ~LinkSwapper() = default;
    // Ends the swapping with the folder back in its place; the number of swaps made, or
    // nothing when it could not be ended cleanly.
    virtual std::optional<long> stop() = 0;
};

// Puts a link `name` (relative to `tree`) to `target` (relative to the link's folder) where
// nothing is, once; as LinkSwapper makes its links. False where no link can be made here.
bool placeLink(const std::string& tree, const std::string& name, const std::string& target,
               bool toFolder);

} // namespace pellmora::test
