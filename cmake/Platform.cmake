# The platform of this build, chosen once here; the rest of the build reads these and asks
# no platform question of its own.
#   PELLMORA_PLATFORM            the back end under src/platform/ and the back end's tests
#                                under tests/: posix or win32
#   PELLMORA_PLATFORM_LIBRARIES  the system libraries the back end calls
#   PELLMORA_NATIVE_WINDOW       the window on the system's own controls under src/ui/,
#                                if the platform has one (the Qt window is an option)
#   PELLMORA_RESOURCES           whether programs carry Windows resources (the string table,
#                                the icon, the version block); without them the string table
#                                is data in the program
#   PELLMORA_PACKAGING           whether the install layout and the .deb are made
if(WIN32)
    set(PELLMORA_PLATFORM win32)
    set(PELLMORA_PLATFORM_LIBRARIES shell32 shlwapi ole32 uuid advapi32 mpr)
    set(PELLMORA_NATIVE_WINDOW win32)
    set(PELLMORA_RESOURCES ON)
    set(PELLMORA_PACKAGING OFF)
    # Resource scripts are compiled too; warning options are for C and C++ only.
    enable_language(RC)
else()
    set(PELLMORA_PLATFORM posix)
    set(PELLMORA_PLATFORM_LIBRARIES)
    set(PELLMORA_NATIVE_WINDOW)
    set(PELLMORA_RESOURCES OFF)
    set(PELLMORA_PACKAGING ON)
endif()
