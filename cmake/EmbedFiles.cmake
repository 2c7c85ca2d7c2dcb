# Writes a C++ header holding the exact bytes of every file in DIR, so tests compare
# against them wherever they run (under Wine too, far from the source tree).
# cmake -DDIR=<folder> -DOUT=<header> -P EmbedFiles.cmake
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(entries "")
foreach(name IN LISTS files)
    if(IS_DIRECTORY ${DIR}/${name} OR name STREQUAL ".gitattributes")
        continue()
    endif()
    file(READ ${DIR}/${name} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Every byte as its own escape, so no byte can run into the next one.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND entries "    {\"${name}\", std::string_view(\"${escaped}\", ${size})},\n")
endforeach()
file(WRITE ${OUT}
"#pragma once
// Generated from ${DIR}: each file's exact bytes.
#include <string_view>

namespace pellmora::test {

struct FixtureFile {
    std::string_view name;
    std::string_view bytes;
};

inline constexpr FixtureFile kFixtureFiles[] = {
${entries}};

// The bytes of the fixture file of that name; empty when there is none.
constexpr std::string_view fixtureBytes(std::string_view name) {
    for (const FixtureFile& file : kFixtureFiles)
        if (file.name == name) return file.bytes;
    return {};
}

} // namespace pellmora::test
")
