/*
 * Gives each control the caption it shows before any language is applied. Most captions are the
 * Simplified Chinese rows of the string table; the window's caption adds the program version, and
 * Delete all has fixed text.
 */
#include "ui/start_texts.h"

#include "lang/language.h"
#include "lang/rows.h"
#include "platform/string_resource.h"
#include "ui/program_version.h"

namespace pellmora::ui {

namespace {

std::string simplifiedChinese(lang::Row row) {
    // The resource id is the language's base plus the row's number, so each row sits at a fixed
    // offset from its language's base.
    return platform::loadStringResource(std::int64_t{lang::kSimplifiedChinese} +
                                        static_cast<int>(row));
}

} // namespace

std::string designCaption(Control control) {
    using lang::Row;
    switch (control) {
    case Control::Form: return simplifiedChinese(Row::AppName) + " " + std::string(kProgramVersion);
    case Control::DeleteAll: return "全部清除";
    case Control::Search: return simplifiedChinese(Row::Search);
    case Control::Stop: return simplifiedChinese(Row::Stop);
    case Control::SearchAll: return simplifiedChinese(Row::SearchAll);
    case Control::Delete: return simplifiedChinese(Row::Delete);
    case Control::ClearSystem: return simplifiedChinese(Row::ClearSystem);
    case Control::FolderPage: return simplifiedChinese(Row::FolderPage);
    case Control::FileTypesPage: return simplifiedChinese(Row::FileTypesPage);
    }
    return {};
}

} // namespace pellmora::ui
