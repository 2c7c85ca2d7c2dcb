# Generates the string table from resources/strings.tsv into the build tree, as `format`
# (cpp: a C++ source; rc: a Windows resource script).
function(pellmora_generate_strings format out)
    set(tsv ${PROJECT_SOURCE_DIR}/resources/strings.tsv)
    set(script ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${tsv} -DOUT=${out} -DHOST=${PELLMORA_PRODUCT_HOST}
                -DFORMAT=${format} -P ${script}
        DEPENDS ${tsv} ${script}
        COMMENT "Generating the string table (${format})"
        VERBATIM)
endfunction()

# The table as a C++ source.
function(pellmora_string_table out_var)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/string_table_data.cpp)
    pellmora_generate_strings(cpp ${out})
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# Windows: the same table as a resource script, strings.rc in out_dir.
function(pellmora_string_resource out_dir out_var)
    set(out ${out_dir}/strings.rc)
    pellmora_generate_strings(rc ${out})
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()
