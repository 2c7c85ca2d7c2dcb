# Turns resources/strings.tsv into a C++ source in the build tree.
function(pellmora_string_table out_var)
    set(tsv ${PROJECT_SOURCE_DIR}/resources/strings.tsv)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/string_table_data.cpp)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${tsv} -DOUT=${out}
                -DHOST=${PELLMORA_PRODUCT_HOST}
                -P ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake
        DEPENDS ${tsv} ${PROJECT_SOURCE_DIR}/cmake/GenerateStringTable.cmake
        COMMENT "Generating the string table"
        VERBATIM)
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# Windows: the same table as a resource script, strings.rc in out_dir.
function(pellmora_string_resource out_dir out_var)
    set(tsv ${PROJECT_SOURCE_DIR}/resources/strings.tsv)
    set(out ${out_dir}/strings.rc)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${tsv} -DOUT=${out}
                -DHOST=${PELLMORA_PRODUCT_HOST}
                -P ${PROJECT_SOURCE_DIR}/cmake/GenerateStringResource.cmake
        DEPENDS ${tsv} ${PROJECT_SOURCE_DIR}/cmake/GenerateStringResource.cmake
        COMMENT "Generating the string table resource"
        VERBATIM)
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()
