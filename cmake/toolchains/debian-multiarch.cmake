# What the Debian cross toolchain files share: the triplet's compiler, its multiarch library
# folder, and qemu-user to run what was built (for try_run, ctest and the tests that start the
# program). The including file sets KV_CROSS_TRIPLET, KV_DEBIAN_ARCH and KV_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${KV_CROSS_TRIPLET}")
set(CMAKE_C_COMPILER ${KV_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KV_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KV_CROSS_TRIPLET})
# The package's Architecture field; without it CPack would name the build machine's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KV_DEBIAN_ARCH} CACHE STRING "Debian architecture")

# Libraries and headers of the target only, never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${KV_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

find_program(KV_QEMU_PROGRAM ${KV_QEMU})
if(KV_QEMU_PROGRAM)
  # The multiarch libraries sit in /usr/lib/TRIPLET and the loader in /lib: qemu needs no -L.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KV_QEMU_PROGRAM})
endif()

# dpkg-buildflags (KV_HARDENING) gives the target's flags, not the build machine's.
set(ENV{DEB_HOST_ARCH} ${KV_DEBIAN_ARCH})
# pkg-config looks at the target's multiarch libraries only, never the build machine's: the
# league is built where the target's libsodium-dev (libsodium-dev:ARCH) is installed.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${KV_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
