#pragma once
// The hive's file on disk: where its name leads through symbolic links, reading it whole,
// and renaming an unusable one aside.
#include "platform/posix/hive_format.h"
#include "platform/store_notes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace pellmora::platform {

// Far beyond any real hive; a bigger file is no usable hive, which also stops a runaway read.
constexpr std::size_t kMaxHiveSize = std::size_t{16} << 20;

// The folder a file lies in: "." for a bare name, "/" for one in the root.
std::string folderOf(const std::string& file);

// Where the chain of symbolic links that starts at a hive's name ends.
struct HiveTarget {
    std::string file;                   // the end, which need not exist; empty when not reached
    std::optional<RefusedLink> refused; // the link of another user that stopped the chain
};

// Follows a link only where the running user or root owns it, as the kernel's
// protected_symlinks rule does in sticky folders (here in every folder): another user's
// link must never make a write rename and replace a file of that user's choosing. A chain
// that doesn't end (a loop, or more than 40 links) reaches nothing either.
HiveTarget resolveHive(const std::string& file);

struct LoadedHive {
    std::optional<Hive> hive; // an empty hive when the file doesn't exist
    // Set when the file is there but no usable hive, so that a write sets it aside: it
    // breaks the format, or it is larger than kMaxHiveSize.
    std::optional<HiveParseError> unusable;
};

// Reads a resolved hive file: never through a symbolic link in its place, never waiting
// on a FIFO. No file there, or a name on the way that is not a folder, is an empty hive;
// a file that can't be read (no right to, not a regular file) is neither a hive nor
// unusable, so no write replaces it.
LoadedHive loadHive(const std::string& file);

// Renames the file to "<file>.bad-<UTC time>" beside it, never replacing a file already
// there. Nothing when it can't be renamed.
std::optional<std::string> setAside(const std::string& file);

} // namespace pellmora::platform
