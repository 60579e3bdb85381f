# Sources are picked up by folder so that adding a class pair needs no CMake edit.
function(tarvel_glob out dir)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Qt-free files outside model/ that belong to the core library (settings files, path rules,
# project export): tarvel-cli runs them headless.
set(TARVEL_CORE_EXTRA "")
foreach(f platform/prompts.cpp platform/profile.cpp platform/paths.cpp app/projectexport.cpp
    platform/textfile.cpp app/projectsettings.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${f})
    list(APPEND TARVEL_CORE_EXTRA ${CMAKE_SOURCE_DIR}/${f})
  endif()
endforeach()
# project/: the Qt-free layer over exported and project files (the design checks among them).
file(GLOB project_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/project/*.cpp)
list(APPEND TARVEL_CORE_EXTRA ${project_sources})
