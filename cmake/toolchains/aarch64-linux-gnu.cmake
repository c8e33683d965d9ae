# Cross-builds for 64-bit ARM Linux (a Raspberry Pi 3, 4 or 5 on a 64-bit system) with Debian's
# g++-aarch64-linux-gnu and the multiarch :arm64 libraries; tests run under qemu-user.
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(KV_CROSS_TRIPLET aarch64-linux-gnu)
set(KV_DEBIAN_ARCH arm64)
set(KV_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
