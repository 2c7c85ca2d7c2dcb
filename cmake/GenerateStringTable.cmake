# cmake -DIN=strings.tsv -DOUT=file -DHOST=name -DFORMAT=cpp|rc -P GenerateStringTable.cmake
# The string table as a C++ source (cpp) or as a Windows STRINGTABLE resource in the
# neutral language (rc).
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
    if(FORMAT STREQUAL "rc")
        # Resource strings escape a backslash as \\ and a quote by doubling it.
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\"\"" text "${text}")
        string(APPEND rows "    ${id}, \"${text}\"\n")
    else()
        string(APPEND rows "    {${id}, R\"~(${text})~\"},\n")
    endif()
endforeach()
if(FORMAT STREQUAL "rc")
    file(WRITE ${OUT}.tmp "// Generated from resources/strings.tsv; do not edit.
#pragma code_page(65001)
LANGUAGE 0, 0
STRINGTABLE
BEGIN
${rows}END
")
else()
    file(WRITE ${OUT}.tmp "// Generated from resources/strings.tsv; do not edit.
#include \"platform/posix/string_rows.h\"

namespace pellmora::platform {
const std::span<const StringRow> kStringTable = [] {
    static const StringRow rows[] = {
${rows}    };
    return std::span<const StringRow>(rows);
}();
} // namespace pellmora::platform
")
endif()
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
