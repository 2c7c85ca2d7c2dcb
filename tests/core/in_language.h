#pragma once
// The program's language set for a scope (English unless told), the one before restored
// at its end, so no test leaves another its language.
#include "lang/language.h"

#include <cstdint>

namespace pellmora::test {

class InLanguage {
public:
    explicit InLanguage(std::int32_t base = lang::kEnglish) : m_saved(lang::LangBase) {
        lang::LangBase = base;
    }
    ~InLanguage() { lang::LangBase = m_saved; }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

private:
    std::int32_t m_saved;
};

} // namespace pellmora::test
