# Cross-builds for 32-bit ARM Linux with hardware floating point (Raspberry Pi OS 32-bit) with
# Debian's g++-arm-linux-gnueabihf and the multiarch :armhf libraries; tests run under qemu-user.
set(KV_CROSS_TRIPLET arm-linux-gnueabihf)
set(KV_DEBIAN_ARCH armhf)
set(KV_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
# GCC notes that GCC 7.1 changed how some arguments are passed on ARM: the whole program is
# built by one compiler, so the note says nothing about it.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
