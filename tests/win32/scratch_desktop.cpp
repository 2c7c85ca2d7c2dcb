#include "core/scratch_desktop.h"

namespace pellmora::test {

struct ScratchDesktop::State {};

ScratchDesktop::ScratchDesktop() = default;
ScratchDesktop::~ScratchDesktop() = default;

} // namespace pellmora::test
