# Installation and the two Debian packages: velmora (the client and its skin engine) and
# velmora-service (the reference service with its systemd unit). scripts/package.sh builds them.
# The folders (VELMORA_INSTALL_PRIVATE_LIBDIR and the GNU ones) are set by InstallDirs.cmake.
set(VELMORA_WEBSITE "https://velmora.example" CACHE STRING "the project's public web site")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated_packaging ${PROJECT_BINARY_DIR}/packaging)

function(velmora_install_package_files)
  # The client.
  install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
  install(TARGETS velmora-skin LIBRARY DESTINATION ${VELMORA_INSTALL_PRIVATE_LIBDIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT client)
  install(FILES ${packaging}/client/net.velmora.Velmora.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
  configure_file(${packaging}/client/net.velmora.Velmora.metainfo.xml.in
                 ${generated_packaging}/net.velmora.Velmora.metainfo.xml @ONLY)
  install(FILES ${generated_packaging}/net.velmora.Velmora.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT client)
  install(FILES ${packaging}/icons/velmora.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)
  foreach(size 48 128 256)
    install(FILES ${packaging}/icons/velmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME velmora.png COMPONENT client)
  endforeach()
  velmora_install_manual(client/velmora.1 1 client)
  velmora_install_documents(velmora client)
  velmora_install_lintian_overrides(velmora client)

  # The service.
  install(TARGETS velmora-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
  install(FILES ${packaging}/service/velmora-service.service
          DESTINATION /lib/systemd/system COMPONENT service)
  install(FILES ${packaging}/service/velmora-service.sysusers
          DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/sysusers.d RENAME velmora-service.conf
          COMPONENT service)
  install(FILES ${packaging}/service/velmora-service.conf
          DESTINATION /etc/velmora-service COMPONENT service)
  if(EXISTS ${PROJECT_SOURCE_DIR}/service/data/qxc-draws.csv)
    install(FILES ${PROJECT_SOURCE_DIR}/service/data/qxc-draws.csv
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora-service COMPONENT service)
  endif()
  velmora_install_manual(service/velmora-service.8 8 service)
  velmora_install_documents(velmora-service service)
  velmora_install_lintian_overrides(velmora-service service)
endfunction()

# A manual page, with the build's values filled in and compressed as Debian wants it.
function(velmora_install_manual source section component)
  get_filename_component(name ${source} NAME)
  configure_file(${packaging}/${source} ${generated_packaging}/${name} @ONLY)
  velmora_gzip(${generated_packaging}/${name} compressed)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
endfunction()

# The copyright file and the changelog every Debian package carries.
function(velmora_install_documents package component)
  set(folder ${generated_packaging}/${package})
  file(MAKE_DIRECTORY ${folder})
  configure_file(${packaging}/debian/changelog ${folder}/changelog.Debian @ONLY)
  velmora_gzip(${folder}/changelog.Debian compressed)
  install(FILES ${packaging}/debian/copyright ${compressed}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# What lintian reports that does not apply to a package published outside Debian's archive.
function(velmora_install_lintian_overrides package component)
  install(FILES ${packaging}/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component})
endfunction()

# gzip -9n: no name or time stamp inside, so the same input gives the same bytes.
function(velmora_gzip file result)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  set(${result} ${file}.gz PARENT_SCOPE)
endfunction()

function(velmora_configure_cpack)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME velmora)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR Velmora)
  set(CPACK_PACKAGE_CONTACT "Velmora developers <developers@velmora.example>")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/../package)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL client service)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMORA_WEBSITE})
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME velmora)
  set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "fonts-noto-cjk")
  set(CPACK_COMPONENT_CLIENT_DESCRIPTION
      "number recommendations for the 七星彩 lottery
Velmora asks its recommendation service for the next draw of the seven-digit
七星彩 lottery and shows the answer: the selected digits and four graded
candidate groups for each of the seven positions, the combined lines, the
past draws and the hits of the last prediction. Members log in, keep their
login encrypted and withdraw their rebates from a wallet.")
  # The skin engine is loaded by path, not linked: it provides no library to others.
  set(CPACK_DEBIAN_CLIENT_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      "${CMAKE_BINARY_DIR}/skin")

  set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME velmora-service)
  set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "adduser, init-system-helpers (>= 1.54~)")
  set(CPACK_COMPONENT_SERVICE_DESCRIPTION
      "reference recommendation service for the Velmora client
velmora-service answers every request of the Velmora client over HTTP
with SQLite storage: host discovery, update check, past draws,
recommendations, member accounts, the rebate wallet and withdrawals.
It comes with a hardened systemd unit that listens on loopback until
the operator configures it.")
  set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
      ${packaging}/debian/service/conffiles
      ${packaging}/debian/service/postinst
      ${packaging}/debian/service/prerm
      ${packaging}/debian/service/postrm)
  set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
endfunction()

velmora_install_package_files()
velmora_configure_cpack()
