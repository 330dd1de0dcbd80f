# Shared build settings and helpers for both trees.

if(WIN32)
  # Runtime linked statically: the programs need nothing but Windows' own DLLs.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-cast-function-type)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  if(TARVEX_SANITIZE AND NOT TARVEX_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(TARVEX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# tarvex_dll(<target> <FILE NAME> sources...): one in-house DLL, named the way the
# program binds it (e.g. SMPPLINK.DLL), exports undecorated extern "C" names.
function(tarvex_dll target filename)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${filename} SUFFIX ".DLL"
    IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  # every in-house DLL goes into the installer (dist/)
  set_property(GLOBAL APPEND PROPERTY TARVEX_SHIPPED_DLLS ${target})
endfunction()

# tarvex_win_exe(<target> <FILE NAME> sources...): a console helper program
# (stand-in service, test peer) named like the real one.
function(tarvex_win_exe target filename)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${filename} SUFFIX ".EXE")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt, so a new
# DLL, tool or benchmark needs no edit here.
function(tarvex_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d IN LISTS children)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# tarvex_layer(<name> [CORE files...] [WIN files...] [LINKS targets...])
# The targets of one folder: tarvex_<name>_core holds its portable files (no
# <windows.h>; built in both trees, linked to tarvex_base) and tarvex_<name>
# its Windows files (Windows tree only), linked to its core and to LINKS, the
# layers below it. A part without files is an INTERFACE target, so a folder's
# links are in place before its first file.
function(tarvex_layer name)
  cmake_parse_arguments(L "" "" "CORE;WIN;LINKS" ${ARGN})
  set(core tarvex_${name}_core)
  if(L_CORE)
    add_library(${core} STATIC ${L_CORE})
    target_link_libraries(${core} PUBLIC tarvex_base)
    set_property(GLOBAL APPEND PROPERTY TARVEX_CORE_LIBRARIES ${core})
  else()
    add_library(${core} INTERFACE)
    target_link_libraries(${core} INTERFACE tarvex_base)
  endif()
  if(WIN32)
    if(L_WIN)
      add_library(tarvex_${name} STATIC ${L_WIN})
      target_link_libraries(tarvex_${name} PUBLIC ${core} ${L_LINKS})
    else()
      add_library(tarvex_${name} INTERFACE)
      target_link_libraries(tarvex_${name} INTERFACE ${core} ${L_LINKS})
    endif()
  endif()
endfunction()

# tarvex_core_library(<target> files...): the portable core of an in-house
# DLL, built in both trees so that its tests and fuzzers run natively.
function(tarvex_core_library target)
  add_library(${target} STATIC ${ARGN})
  target_link_libraries(${target} PUBLIC tarvex_base)
  set_property(GLOBAL APPEND PROPERTY TARVEX_CORE_LIBRARIES ${target})
endfunction()
