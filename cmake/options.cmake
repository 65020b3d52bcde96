# The distribution's hardening (dpkg-buildflags with hardening=+all), for the release build and
# the package: fortified C library calls, the stack protector, format string checks, full RELRO
# with immediate binding; executables are position independent by the compiler's default. The sanitizer and fuzz builds go without: their runtimes
# intercept the same calls, and fortification needs the optimizer the Debug build lacks.
set(vrd_harden_compile "")
set(vrd_harden_link "")
if(NOT VRD_SANITIZE AND NOT VRD_FUZZ)
  set(vrd_harden_compile -fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(PREPEND vrd_harden_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  set(vrd_harden_link -Wl,-z,relro -Wl,-z,now)
endif()

# Compiler settings shared by every target.
function(vrd_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${vrd_harden_compile})
  target_link_options(${target} PRIVATE ${vrd_harden_link})
  # GCC 12 at -O3 (the Release build; the presets build at -O2, which does not warn) reports
  # std::string concatenation as an overlapping memcpy, -Wrestrict (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  if(VRD_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# vrd_library(name folder deps...): a static library of every .cpp in src/<folder> but main.cpp.
function(vrd_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)  # a folder still to be written
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  vrd_set_options(${name})
endfunction()
