#include "platform/posix/name_hash.h"

#include "platform/text.h"

#include <bit>
#include <chrono>
#include <sys/random.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

struct Key {
    std::uint64_t k0;
    std::uint64_t k1;
};

Key processKey() {
    Key key{};
    if (getrandom(&key, sizeof key, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof key)) return key;
    // No entropy yet (early in a boot): the clock and the process still differ each run.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return {now ^ 0x9e3779b97f4a7c15u, (now >> 7) ^ static_cast<std::uint64_t>(getpid())};
}

class SipHash13 {
public:
    explicit SipHash13(const Key& key)
        : m_v{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du,
              key.k0 ^ 0x6c7967656e657261u, key.k1 ^ 0x7465646279746573u} {}

    void word(std::uint64_t m) {
        m_v[3] ^= m;
        round();
        m_v[0] ^= m;
    }
    std::uint64_t finish() {
        m_v[2] ^= 0xff;
        round();
        round();
        round();
        return m_v[0] ^ m_v[1] ^ m_v[2] ^ m_v[3];
    }

private:
    void round() {
        auto& [v0, v1, v2, v3] = m_v;
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }

    std::uint64_t m_v[4];
};

} // namespace

std::uint64_t nameHash(std::string_view name, std::uint64_t owner) {
    static const Key key = processKey();
    SipHash13 hash(key);
    hash.word(owner);
    // The name's bytes, folded, eight to a little-endian word; the last word also holds
    // the length of the whole message, as SipHash pads it.
    std::uint64_t m = 0;
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        m |= std::uint64_t{static_cast<unsigned char>(asciiLower(name[i]))} << (8 * (i % 8));
        if (i % 8 == 7) {
            hash.word(m);
            m = 0;
        }
    }
    hash.word(m | (std::uint64_t{(name.size() + 8) & 0xff} << 56));
    return hash.finish();
}

} // namespace pellmora::platform
