# Installs the build tree into a temporary prefix and checks what a desktop needs from it:
# the programs, the resource file where the editor looks for it, a desktop entry that
# desktop-file-validate accepts, the icon, and a MIME type for *.gra that the entry names.
#   cmake -DBUILD_DIR=... -DVERSION=... -P checkinstall.cmake
string(RANDOM LENGTH 10 tag)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
set(prefix "${tmp}/tarvel-install-${tag}")
set(failures "")

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${prefix})
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(expected bin/tarvel bin/tarvel-cli libexec/tarvel/tarvel-render share/tarvel/ictype.vrf
    share/applications/tarvel.desktop share/icons/hicolor/scalable/apps/tarvel.svg
    share/mime/packages/tarvel.xml)
if(EXISTS ${BUILD_DIR}/aic)
  list(APPEND expected bin/aic)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    list(APPEND failures "missing ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILD_DIR}/ictype.vrf
                        ${prefix}/share/tarvel/ictype.vrf RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  list(APPEND failures "the installed ictype.vrf is not the built one")
endif()

# The installed programs run from their new place.
foreach(program tarvel tarvel-cli)
  execute_process(COMMAND ${prefix}/bin/${program} --version OUTPUT_VARIABLE version
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT version STREQUAL "${program} ${VERSION}\n")
    list(APPEND failures "bin/${program} --version printed \"${version}\" (status ${status})")
  endif()
endforeach()

find_program(validate desktop-file-validate)
if(NOT validate)
  list(APPEND failures "desktop-file-validate is missing (make test installs desktop-file-utils)")
else()
  execute_process(COMMAND ${validate} ${prefix}/share/applications/tarvel.desktop
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    list(APPEND failures "desktop-file-validate: ${out}")
  endif()
endif()

# The entry's MIME type is the one the package defines, and that one covers *.gra.
if(EXISTS ${prefix}/share/applications/tarvel.desktop AND EXISTS ${prefix}/share/mime/packages/tarvel.xml)
  file(STRINGS ${prefix}/share/applications/tarvel.desktop mime_line REGEX "^MimeType=")
  file(READ ${prefix}/share/mime/packages/tarvel.xml mime_xml)
  string(REGEX MATCH "<mime-type type=\"([^\"]+)\"" _ "${mime_xml}")
  set(type ${CMAKE_MATCH_1})
  # file(STRINGS) escapes the list separator: compare without it.
  string(REPLACE "\\;" ";" mime_line "${mime_line}")
  if(NOT type OR NOT mime_line STREQUAL "MimeType=${type};")
    list(APPEND failures "the desktop entry names \"${mime_line}\", the package defines \"${type}\"")
  endif()
  if(NOT mime_xml MATCHES "<glob pattern=\"\\*\\.gra\"/>")
    list(APPEND failures "the MIME package has no glob for *.gra")
  endif()
  file(STRINGS ${prefix}/share/applications/tarvel.desktop exec_line REGEX "^Exec=")
  if(NOT exec_line STREQUAL "Exec=tarvel %f")
    list(APPEND failures "the desktop entry starts \"${exec_line}\"")
  endif()
endif()

# The headless commands run where no Qt is installed: only tarvel-render, which draws, links it.
find_program(ldd ldd)
if(ldd)
  foreach(program bin/tarvel-cli bin/aic)
    if(EXISTS ${prefix}/${program})
      execute_process(COMMAND ${ldd} ${prefix}/${program} OUTPUT_VARIABLE libs ERROR_QUIET)
      if(libs MATCHES "libQt")
        list(APPEND failures "${program} links Qt")
      endif()
    endif()
  endforeach()
endif()

# The installed tarvel-cli finds the program it hands render over to.
execute_process(COMMAND ${prefix}/bin/tarvel-cli render ${prefix}/none.gra ${prefix}/none.svg
                RESULT_VARIABLE status ERROR_VARIABLE out)
if(out MATCHES "not installed beside")
  list(APPEND failures "the installed tarvel-cli does not find tarvel-render: ${out}")
endif()

file(REMOVE_RECURSE ${prefix})
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "install into a temporary prefix:\n  ${text}")
endif()
