#pragma once
// The string table's rows: a text's id is the language base plus its row.
#include "lang/language.h"

namespace pellmora::lang {

enum class Row : int {
    AppName = 1,
    Version = 2,
    FolderPage = 3,
    FileTypesPage = 4,
    Search = 5,
    SearchAll = 6,
    Stop = 7,
    Delete = 8,
    DeleteAll = 9,
    ClearSystem = 10,
    Succeeded = 11,
    Failed = 12,
    ProductPage = 13,
};

inline std::string LangText(Row row) { return LangText(static_cast<int>(row)); }

} // namespace pellmora::lang
