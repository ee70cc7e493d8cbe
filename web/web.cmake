# The WebAssembly build (emcmake): the libraries come from FH_WEB_PREFIX,
# where scripts/web.sh builds them, as the same targets the desktop build
# finds on the system.
set(FH_WEB_PREFIX "" CACHE PATH "Libraries built for the web by scripts/web.sh")
option(FH_WEB_CLOSURE "Minify the JavaScript with closure (EM_CLOSURE_COMPILER names it)" ON)
if(NOT FH_WEB_PREFIX OR NOT EXISTS "${FH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs its libraries: build it with bash scripts/web.sh")
endif()
set(_web_inc "${FH_WEB_PREFIX}/include")
set(_web_lib "${FH_WEB_PREFIX}/lib")

function(fh_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(l ${ARGN})
    list(APPEND libs "${_web_lib}/${l}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web_inc};${_web_inc}/SDL2"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

fh_web_library(SDL2::SDL2 libSDL2.a)
fh_web_library(PkgConfig::SDL2X libSDL2_image.a libSDL2_ttf.a libfreetype.a libSDL2_mixer.a)
fh_web_library(box2d::box2d libbox2d.a)
fh_web_library(SQLite::SQLite3 libsqlite3.a)
fh_web_library(nlohmann_json::nlohmann_json)
fh_web_library(Threads::Threads)  # one thread in the browser
set(RECAST_INCLUDE_DIR "${_web_inc}/recastnavigation")
set(RECAST_LIB "${_web_lib}/libRecast.a")
set(DETOUR_LIB "${_web_lib}/libDetour.a")
set(DETOUR_CROWD_LIB "${_web_lib}/libDetourCrowd.a")

# The game's errors are exceptions (a broken scene file): keep them catchable.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/charconv.h>")

# Called for the game's executable: the page, its script and packed assets.
function(fh_web_executable target)
  # The game opens the system's font files by name; the page packs the
  # cut-down copies that scripts/web.sh writes beside the build.
  set(fonts /usr/share/fonts/truetype/dejavu)
  set(cut "${CMAKE_BINARY_DIR}/fonts")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -fexceptions
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall','addRunDependency','removeRunDependency']"
    # (SHELL: keeps CMake from merging the repeated option names)
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/sounds/*"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/sounds@/assets/sounds"
    "SHELL:--preload-file ${cut}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${cut}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    # The JavaScript through closure (scripts/web.sh brings its compiler).
    "$<$<BOOL:${FH_WEB_CLOSURE}>:SHELL:--closure 1>")
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/pre.js"
    "${CMAKE_SOURCE_DIR}/web/library.js" "${CMAKE_BINARY_DIR}/sounds/music_loop.wav" "${cut}/DejaVuSans.ttf" "${cut}/DejaVuSans-Bold.ttf" ${packed})
endfunction()
