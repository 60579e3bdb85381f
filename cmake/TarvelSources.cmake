# Sources are picked up by folder so that adding a class pair needs no CMake edit.
function(tarvel_glob out dir)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One static library per folder, named tarvel_<folder>, built from that folder's sources.
# The libraries it may use are passed after the folder name; they are the only direction the
# link graph allows, so a call that points the wrong way fails to link.
function(tarvel_layer dir)
  tarvel_glob(sources ${dir})
  add_library(tarvel_${dir} STATIC ${sources})
  target_include_directories(tarvel_${dir} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(tarvel_${dir} PUBLIC ${ARGN})
  endif()
endfunction()
