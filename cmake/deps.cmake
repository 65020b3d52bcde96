# Finds the Debian packages the build needs and names the missing ones instead of failing later
# with a missing header. `make` runs scripts/ensure-deps first, which installs them where it can.
# The viewer needs only the terminfo library (libtinfo and its pkg-config file, from
# libncurses-dev; no curses header is read), vrdtool ICU (libicu-dev) for romanizing outside
# text; without GoogleTest (and Google
# Benchmark) the tests (and the benchmarks) are left out of the build, as `make run` builds, and
# one failing test names the package, so that a test run never passes without them.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TINFO QUIET IMPORTED_TARGET tinfo)
  pkg_check_modules(ICU QUIET IMPORTED_TARGET icu-uc icu-i18n)
endif()
find_package(GTest QUIET)
if(VRD_BENCH)
  find_package(benchmark QUIET)
endif()

set(vrd_missing "")
if(NOT TINFO_FOUND)
  list(APPEND vrd_missing libncurses-dev)
endif()
if(NOT ICU_FOUND)
  list(APPEND vrd_missing libicu-dev)
endif()
set(vrd_test_missing "")
if(NOT GTest_FOUND)
  list(APPEND vrd_test_missing libgtest-dev)
endif()
if(VRD_BENCH AND NOT benchmark_FOUND)
  list(APPEND vrd_test_missing libbenchmark-dev)
endif()
if(vrd_test_missing)
  list(JOIN vrd_test_missing " " vrd_test_missing_text)
  message(STATUS "Not installed: ${vrd_test_missing_text}; the programs build, the tests need "
                 "them (make test installs them)")
endif()
if(vrd_missing)
  list(JOIN vrd_missing " " vrd_missing_text)
  message(FATAL_ERROR "Missing Debian packages: ${vrd_missing_text}\n"
                      "Install them with: sudo apt-get install ${vrd_missing_text}")
endif()

if(NOT TARGET Tinfo::tinfo)
  add_library(Tinfo::tinfo INTERFACE IMPORTED)
  set_target_properties(Tinfo::tinfo PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::TINFO)
endif()
if(NOT TARGET ICU::vrd)
  add_library(ICU::vrd INTERFACE IMPORTED)
  # A program with the property VRD_STATIC_ICU links ICU's static libraries where libicu-dev has
  # them: loading the shared ones (and the C++ runtime they need) and binding their symbols took
  # about 0.9 ms of every start of vrdtool, as long as a whole grep over the demo's export.
  find_library(VRD_ICU_I18N_A libicui18n.a)
  find_library(VRD_ICU_UC_A libicuuc.a)
  find_library(VRD_ICU_DATA_A libicudata.a)
  set(vrd_icu_static ${VRD_ICU_I18N_A} ${VRD_ICU_UC_A} ${VRD_ICU_DATA_A} ${CMAKE_DL_LIBS} pthread)
  if(VRD_ICU_I18N_A AND VRD_ICU_UC_A AND VRD_ICU_DATA_A)
    set_target_properties(ICU::vrd PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${ICU_INCLUDE_DIRS}"
      INTERFACE_LINK_LIBRARIES
        "$<IF:$<BOOL:$<TARGET_PROPERTY:VRD_STATIC_ICU>>,${vrd_icu_static},PkgConfig::ICU>")
  else()
    set_target_properties(ICU::vrd PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::ICU)
  endif()
endif()
