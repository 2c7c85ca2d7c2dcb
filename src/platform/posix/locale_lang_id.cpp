/*
 * Turns locale names into 16-bit language identifiers and finds the default locale in shell-style
 * configuration files. langIdFromLocaleName drops the codeset and modifier, looks up
 * language_TERRITORY in territoryIds and, failing that, the language alone in languageIds, and
 * falls back to englishUnitedStates. langIdFromLocaleFiles reads each file whole and hands it to
 * localeNameFromConfig, which collects KEY=value lines through assignments and shellWord and picks
 * LANG, LC_ALL or LC_MESSAGES, in that order.
 */
#include "platform/posix/locale_lang_id.h"

#include "platform/text.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace pellmora::platform {
namespace {

struct NamedId {
    std::string_view name;
    std::uint16_t id;
};

// Language and territory pairs as Windows numbers them.
constexpr NamedId territoryIds[] = {
    {"ar_SA", 0x0401}, {"ar_EG", 0x0C01}, {"ar_AE", 0x3801}, {"bg_BG", 0x0402}, {"ca_ES", 0x0403},
    {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404},
    {"cs_CZ", 0x0405}, {"da_DK", 0x0406}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
    {"de_LU", 0x1007}, {"de_LI", 0x1407}, {"el_GR", 0x0408}, {"en_US", 0x0409}, {"en_GB", 0x0809},
    {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_ZA", 0x1C09},
    {"en_PH", 0x3409}, {"en_IN", 0x4009}, {"en_SG", 0x4809}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A},
    {"es_CO", 0x240A}, {"es_AR", 0x2C0A}, {"es_CL", 0x340A}, {"es_US", 0x540A}, {"fi_FI", 0x040B},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"fr_LU", 0x140C},
    {"he_IL", 0x040D}, {"hu_HU", 0x040E}, {"is_IS", 0x040F}, {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"nb_NO", 0x0414},
    {"no_NO", 0x0414}, {"nn_NO", 0x0814}, {"pl_PL", 0x0415}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"ro_RO", 0x0418}, {"ru_RU", 0x0419}, {"hr_HR", 0x041A}, {"sr_RS", 0x281A}, {"bs_BA", 0x141A},
    {"sk_SK", 0x041B}, {"sq_AL", 0x041C}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"th_TH", 0x041E},
    {"tr_TR", 0x041F}, {"id_ID", 0x0421}, {"uk_UA", 0x0422}, {"be_BY", 0x0423}, {"sl_SI", 0x0424},
    {"et_EE", 0x0425}, {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"fa_IR", 0x0429}, {"vi_VN", 0x042A},
    {"hi_IN", 0x0439}, {"ms_MY", 0x043E},
};

// Each language's identifier with its default sublanguage (sublanguage 1 in the high six
// bits); Serbian, Bosnian and Nynorsk share a primary with another language, so theirs
// are named outright.
constexpr NamedId languageIds[] = {
    {"ar", 0x0401}, {"bg", 0x0402}, {"ca", 0x0403}, {"zh", 0x0404}, {"cs", 0x0405}, {"da", 0x0406},
    {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409}, {"es", 0x040A}, {"fi", 0x040B}, {"fr", 0x040C},
    {"he", 0x040D}, {"hu", 0x040E}, {"is", 0x040F}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412},
    {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"nn", 0x0814}, {"pl", 0x0415}, {"pt", 0x0416},
    {"ro", 0x0418}, {"ru", 0x0419}, {"hr", 0x041A}, {"sr", 0x281A}, {"bs", 0x141A}, {"sk", 0x041B},
    {"sq", 0x041C}, {"sv", 0x041D}, {"th", 0x041E}, {"tr", 0x041F}, {"ur", 0x0420}, {"id", 0x0421},
    {"uk", 0x0422}, {"be", 0x0423}, {"sl", 0x0424}, {"et", 0x0425}, {"lv", 0x0426}, {"lt", 0x0427},
    {"fa", 0x0429}, {"vi", 0x042A}, {"hy", 0x042B}, {"az", 0x042C}, {"eu", 0x042D}, {"mk", 0x042F},
    {"af", 0x0436}, {"ka", 0x0437}, {"hi", 0x0439}, {"ms", 0x043E}, {"kk", 0x043F}, {"sw", 0x0441},
    {"bn", 0x0445}, {"ta", 0x0449}, {"gl", 0x0456},
};

// Linear, case-sensitive search, so callers fix the case first; the first entry of a name wins.
template <std::size_t N> const NamedId* findName(const NamedId (&table)[N], std::string_view name) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const NamedId& entry) { return entry.name == name; });
    return found == std::end(table) ? nullptr : found;
}

// CR counts as blank, so a CRLF line loses it at the end of its word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One shell word with its quotes removed; locale names need no backslash escapes.
std::string shellWord(std::string_view text) {
    std::string word;
    // Stops at the first unquoted blank, so a comment after a space is ignored: LANG="en_US.UTF-8"
    // # x gives en_US.UTF-8. Quoted parts are copied as they are, blanks included, and joined to
    // their neighbours: 'de'_DE gives de_DE.
    for (std::size_t i = 0; i < text.size() && !isBlank(text[i]); ++i) {
        const char c = text[i];
        if (c != '\'' && c != '"') {
            word.push_back(c);
            continue;
        }
        // An unclosed quote takes the rest of the text: with npos the substr length runs past the
        // end, where it is clamped.
        const std::size_t close = text.find(c, i + 1);
        word += text.substr(i + 1, close - i - 1);
        if (close == std::string_view::npos) break;
        i = close;
    }
    return word;
}

// Splits at LF and drops leading blanks and a leading "export ". Comments, lines without '=' and
// names holding a blank are skipped, so "LANG = x" is no assignment.
std::map<std::string, std::string> assignments(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.rfind("export", 0) == 0 && line.size() > 6 && isBlank(line[6])) {
            line.remove_prefix(7);
            while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        }
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        if (std::any_of(key.begin(), key.end(), isBlank)) continue;
        values[std::string(key)] = shellWord(line.substr(equals + 1)); // the last one wins
    }
    return values;
}

} // namespace

std::uint16_t langIdFromLocaleName(std::string_view name) {
    // The modifier goes first, then the codeset: "sr_RS.UTF-8@latin" becomes "sr_RS.UTF-8", then
    // "sr_RS".
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    // Either '_' or '-' separates the territory, so "pt-BR" and "pt_BR" build the same key.
    const std::size_t separator = name.find_first_of("_-");
    std::string language(name.substr(0, separator));
    std::transform(language.begin(), language.end(), language.begin(), asciiLower);
    if (separator != std::string_view::npos) {
        // The language part is lowercased and the rest uppercased, so "EN_gb" looks up "en_GB".
        std::string key = language + "_" + std::string(name.substr(separator + 1));
        std::transform(key.begin() + static_cast<std::ptrdiff_t>(language.size()), key.end(),
                       key.begin() + static_cast<std::ptrdiff_t>(language.size()), asciiUpper);
        if (const NamedId* found = findName(territoryIds, key)) return found->id;
    }
    // Reached with no territory or an unlisted one: "de_XX" gets the entry of "de". "C" and
    // "POSIX" lowercase to names neither table holds.
    const NamedId* found = findName(languageIds, language);
    return found ? found->id : englishUnitedStates;
}

std::string localeNameFromConfig(std::string_view text) {
    const auto values = assignments(text);
    // An empty value counts as unset, so "LANG=" falls through to LC_ALL.
    for (const char* key : {"LANG", "LC_ALL", "LC_MESSAGES"}) {
        const auto found = values.find(key);
        if (found != values.end() && !found->second.empty()) return found->second;
    }
    return {};
}

std::uint16_t langIdFromLocaleFiles(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        // Binary mode keeps the bytes as they are; a CR left at a line end is taken as a blank.
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = localeNameFromConfig(text.str());
        // The first file naming any locale decides, even one neither table knows, which maps to
        // englishUnitedStates instead of trying the next file.
        if (!name.empty()) return langIdFromLocaleName(name);
    }
    return englishUnitedStates;
}

} // namespace pellmora::platform
