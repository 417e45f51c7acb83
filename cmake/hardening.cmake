# Debian's hardening defaults: the game parses XML, JSON and pictures from the
# network. The sanitizer builds keep their own checks instead of the fortified
# calls, which need an optimised build anyway.
option(DM_HARDEN "Build with Debian's hardening flags" ON)
if(DM_HARDEN)
  include(CheckCXXCompilerFlag)
  add_compile_options(-fstack-protector-strong)
  check_cxx_compiler_flag(-fcf-protection DM_HAS_CF_PROTECTION)
  if(DM_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" dm_build_type)
  if(NOT dm_build_type STREQUAL "DEBUG" AND NOT DM_SANITIZE AND NOT DM_FUZZ)
    # Replaces whatever level a packager's flags set, so it is defined once.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
endif()
