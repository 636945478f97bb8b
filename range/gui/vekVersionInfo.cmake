# Version information of the window programs. Linux executables carry no
# version resource, so the values live here:
#
#   vek_program_version_info(<target> <program>)
#
# adds to the executable <target> a generated source that installs the
# values of <program> (Krovel, Halvern, Corvin or Lindor) before main runs;
# GetApplicationTitle, GetVersionInfoTexts and the about box then show them
# (vekVersionInfo.h). The generated header vekProgramVersions.h holds the
# values of all four programs.

# File description and product version per program. The range program's
# version is the project's.
set(VEK_PROGRAMS Krovel Halvern Corvin Lindor)
set(VEK_Krovel_DESCRIPTION "Ardentis")
set(VEK_Krovel_VERSION "${PROJECT_VERSION}")
set(VEK_Halvern_DESCRIPTION "Krovel Halvern")
set(VEK_Halvern_VERSION "25.2.28")
set(VEK_Corvin_DESCRIPTION "Krovel Exercise Editor")
set(VEK_Corvin_VERSION "25.2.28")
set(VEK_Lindor_DESCRIPTION "Krovel Staff Editor")
set(VEK_Lindor_VERSION "25.2.28")

# Shared by the four programs: the licence name, the copyright years and the
# maker (the copyright line of the about box), and the contacts and
# contributors of its pages.
set(VEK_LEGAL_COPYRIGHT "Усі права захищено")
set(VEK_COPYRIGHT_YEARS "2019-2025")
set(VEK_COMPANY_NAME "Krovel")
set(VEK_DEVELOPER "Команда розробників Krovel")
set(VEK_HOMEPAGE "https://krovel.example.org")
set(VEK_EMAIL "support@krovel.example.org")
set(VEK_CONTRIBUTORS "Команда розробників Krovel" "Інструктори стрільбищ, що випробували програми")

set(VEK_CONTRIBUTORS_INIT "")
foreach(c IN LISTS VEK_CONTRIBUTORS)
  string(APPEND VEK_CONTRIBUTORS_INIT "\"${c}\", ")
endforeach()
set(VEK_GENERATED_DIR ${CMAKE_BINARY_DIR}/range/gui)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vekProgramVersions.h.in
  ${VEK_GENERATED_DIR}/vekProgramVersions.h @ONLY)
target_include_directories(vek_gui PUBLIC ${VEK_GENERATED_DIR})

set(VEK_VERSION_INFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/vekProgramVersionInfo.cpp.in)
function(vek_program_version_info target program)
  if(NOT program IN_LIST VEK_PROGRAMS)
    message(FATAL_ERROR "vek_program_version_info: ${program} is none of ${VEK_PROGRAMS}")
  endif()
  set(VEK_PROGRAM ${program})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionInfo.cpp)
  configure_file(${VEK_VERSION_INFO_TEMPLATE} ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE vek_gui)
endfunction()
