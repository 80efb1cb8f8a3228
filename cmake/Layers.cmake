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

# A quoted include is found beside the including file first, so a relative
# path ("../platform/posix/parts.h") would reach past a layer's view: every
# include of the tree's own files is written from the root, and one that
# climbs out of its folder stops the configuration.
file(GLOB_RECURSE corvane_sources RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/about/* ${PROJECT_SOURCE_DIR}/base/* ${PROJECT_SOURCE_DIR}/run/*
     ${PROJECT_SOURCE_DIR}/platform/* ${PROJECT_SOURCE_DIR}/report/* ${PROJECT_SOURCE_DIR}/login/*
     ${PROJECT_SOURCE_DIR}/tests/unit/* ${PROJECT_SOURCE_DIR}/tests/fake/* ${PROJECT_SOURCE_DIR}/tests/fuzz/*
     ${PROJECT_SOURCE_DIR}/tests/rig/*)
foreach(source ${corvane_sources})
  if(source MATCHES "\\.(c|cpp|h)$")
    file(STRINGS ${PROJECT_SOURCE_DIR}/${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(climbing)
      message(FATAL_ERROR "${source}: an include climbs out of its folder (write it from the tree's root): ${climbing}")
    endif()
  endif()
endforeach()
