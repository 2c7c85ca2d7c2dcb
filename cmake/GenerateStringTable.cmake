# cmake -DIN=strings.tsv -DOUT=file.cpp -DHOST=name -P GenerateStringTable.cmake
file(READ ${IN} content)
string(REPLACE "@PRODUCT_HOST@" "${HOST}" content "${content}")
# Protect list separators before splitting into lines.
string(REPLACE ";" "\\;" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(rows "")
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    string(FIND "${line}" "\t" tab)
    if(tab LESS 1)
        message(FATAL_ERROR "strings.tsv: no tab in line: ${line}")
    endif()
    string(SUBSTRING "${line}" 0 ${tab} id)
    math(EXPR start "${tab} + 1")
    string(SUBSTRING "${line}" ${start} -1 text)
    string(APPEND rows "    {${id}, R\"~(${text})~\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from resources/strings.tsv; do not edit.
#include \"lang/string_rows.h\"

namespace pellmora::lang {
const std::span<const StringRow> kStringTable = [] {
    static const StringRow rows[] = {
${rows}    };
    return std::span<const StringRow>(rows);
}();
} // namespace pellmora::lang
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
