# The layers of the tree and what each may see.
#
# Every include is written from the tree's root ("run/Module1.h",
# "platform/platform.h"). A layer above the seam gets an include directory of
# its own that holds only what it may use, as links to the tree: run/ and
# about/ see themselves, base/ and the seam (platform/platform.h), never a
# platform's folder. The platforms and the entry points see the whole tree.

# corvane_include_view(TARGET PATH...): TARGET's include directory holds only
# the given folders and files of the tree, each under its own path.
function(corvane_include_view target)
  set(view ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path ${ARGN})
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${view}/${path})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# The warnings every target of the tree is built with (third-party code, such
# as GoogleTest built from source, gets none of them). With CORVANE_WERROR
# (on in the presets CI builds) a warning fails the build.
option(CORVANE_WERROR "Treat the tree's warnings as errors" OFF)
add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
