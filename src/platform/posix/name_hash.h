#pragma once
// The hash of the hive's name index: SipHash-1-3 under a key drawn afresh by every
// process, so that no text written in advance can make its names collide. (A fixed
// FNV-1a let crafted value names share one slot: a 9.7 MB hive took 13.6 s to read.)
#include <cstdint>
#include <string_view>

namespace pellmora::platform {

// The hash of `name` with ASCII letters folded to lower case, as owned by `owner` (a key
// or a node of the hive), so that equal names under different owners spread apart too.
std::uint64_t nameHash(std::string_view name, std::uint64_t owner);

} // namespace pellmora::platform
