#include "search/mask.h"

// Placeholder matcher; replaced by the full wildcard rules.
namespace pellmora::search {

Mask::Mask(std::string_view text) : m_pattern(text) {
    m_nothing = text.empty() || text.find('/') != std::string_view::npos;
    m_everything = text == "*" || text == "*.*";
}

bool Mask::matches(std::string_view name) const {
    if (m_nothing) return false;
    if (m_everything) return true;
    return name == m_pattern;
}

} // namespace pellmora::search
