# Shared part of the MinGW-w64 toolchain files; PELLMORA_MINGW_TRIPLET names the target.
# The -posix compilers come with std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${PELLMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLMORA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PELLMORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static runtime: the programs run without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets ctest and custom commands run the programs through Wine.
find_program(PELLMORA_WINE wine)
if(PELLMORA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PELLMORA_WINE})
endif()
