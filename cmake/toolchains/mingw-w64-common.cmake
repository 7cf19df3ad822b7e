# Shared part of the mingw-w64 toolchains: Debian's compilers of the posix thread model (the
# win32 model has no std::thread or std::mutex), the C and C++ runtimes and winpthread linked
# statically, so the programs run on a bare Windows (or Wine prefix) with no DLL of the
# toolchain beside them. The including file sets VEXA_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VEXA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXA_MINGW_TRIPLE}-windres)

# Libraries come from those scripts/cross-deps built for this architecture, then from the cross
# sysroot (first ours: Wine brings a zlib DLL of its own there); programs (code generators) from
# the build machine.
get_filename_component(_vexa_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(VEXA_CROSS_DEPS "${_vexa_source_dir}/build/cross-deps/${VEXA_MINGW_ARCH}" CACHE PATH
    "Libraries cross-built by scripts/cross-deps")
set(CMAKE_FIND_ROOT_PATH "${VEXA_CROSS_DEPS}" /usr/${VEXA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${VEXA_CROSS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Unicode Win32 entry points (CreateFileW, ...) throughout, no min/max macros, and the C99
# printf family (%zu, %lld) the format checks expect.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 __USE_MINGW_ANSI_STDIO=1)
