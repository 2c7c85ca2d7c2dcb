/*
 * Makes the random scratch name under which a new script file is first created, before it is
 * renamed into place.
 */
#include "platform/script_file.h"

#include <random>

namespace pellmora::platform {

std::string scratchNameFor(std::string_view name) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string scratch = "." + std::string(name) + "-";
    // Eight picks from the 36 letters and digits, each drawn from the system's random device.
    for (int i = 0; i < 8; ++i) scratch += kLetters[pick(random)];
    return scratch;
}

} // namespace pellmora::platform
