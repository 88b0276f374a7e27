# Where an installed program and its files go. The program knows these folders (build_config.h):
# run from where its package put it, it loads the skin engine the package installed.
include(GNUInstallDirs)

# The skin engine is private to the client: it lives in a folder of its own, not on the
# library path.
set(VELMORA_INSTALL_PRIVATE_LIBDIR "lib/velmora")
set(VELMORA_INSTALL_FULL_PRIVATE_LIBDIR "${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_PRIVATE_LIBDIR}")
