# Cross build for 32-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-i686-posix):
#   cmake -S . -B build-win32 -G Ninja -DPELLMORA_WITH_GUI=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
set(PELLMORA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
