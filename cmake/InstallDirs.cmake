# Where an installed program and its files go. The program knows these folders (build_config.h):
# run from where its package put it, it loads the skin engine the package installed.
include(GNUInstallDirs)

# The skin engine is private to the client: it lives in a folder of its own below the
# architecture's library folder (/usr/lib/x86_64-linux-gnu/velmora on Debian), not on the
# library path, so no ldconfig run concerns it.
set(VELMORA_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/velmora")
set(VELMORA_INSTALL_FULL_PRIVATE_LIBDIR "${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_PRIVATE_LIBDIR}")
