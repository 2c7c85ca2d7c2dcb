# pellmora_include_root(target ENTRY...): gives target an include root of its own, a folder
# in the build tree holding links to the given entries of src/ (folders or headers; globs
# allowed) at the same relative paths, and exports it. A target so sees the headers of the
# libraries it links and no others, while an include reads as it would from src/
# ("platform/registry.h", "search/mask.h").
function(pellmora_include_root target)
    set(src ${PROJECT_SOURCE_DIR}/src)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    foreach(pattern IN LISTS ARGN)
        file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} CONFIGURE_DEPENDS ${src}/${pattern})
        if(NOT entries)
            message(FATAL_ERROR "pellmora_include_root(${target}): nothing in src/ matches ${pattern}")
        endif()
        foreach(entry IN LISTS entries)
            get_filename_component(folder ${root}/${entry} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${src}/${entry} ${root}/${entry} SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
