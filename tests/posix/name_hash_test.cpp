// Value names crafted against the name index's hash must not collide under it.
#include "platform/posix/name_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pellmora::platform {
namespace {

// FNV-1a as the index once hashed a name of the first key: a fixed seed, so anyone could
// compute collisions ahead.
std::uint64_t fixedFnv(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return hash;
}

// Ten pairs of blocks, each pair leading FNV-1a from the state the pairs before leave to
// states equal in their low 24 bits: the 1,024 names made of one block of each pair all
// land in one slot of an index with up to 16 million slots.
std::vector<std::string> craftedNames() {
    const std::pair<const char*, const char*> pairs[] = {
        {"b3k8", "cpqf"}, {"a6q2", "c2ba"}, {"a839", "cisb"}, {"a1i8", "bpcv"}, {"b7ez", "crna"},
        {"aw73", "bgfa"}, {"a6p0", "c2aa"}, {"anv8", "cc0a"}, {"b7z8", "cpdf"}, {"b7k8", "cpar"},
    };
    std::vector<std::string> names{""};
    for (const auto& [a, b] : pairs) {
        std::vector<std::string> longer;
        for (const std::string& name : names) {
            longer.push_back(name + a);
            longer.push_back(name + b);
        }
        names = std::move(longer);
    }
    return names;
}

TEST(NameHash, NamesCraftedToCollideUnderAFixedHashSpreadOut) {
    const std::vector<std::string> names = craftedNames();
    std::set<std::uint64_t> fixedSlots, slots;
    for (const std::string& name : names) {
        fixedSlots.insert(fixedFnv(name) & 0xffffff);
        slots.insert(nameHash(name, 0) & 0xffff);
    }
    ASSERT_EQ(fixedSlots.size(), 1u); // the names are what they claim to be
    // 1,024 names in 65,536 slots: about 8 collide by chance, and more than 24 almost never.
    EXPECT_GT(slots.size(), 1000u);
}

} // namespace
} // namespace pellmora::platform
