# The web build (emscripten): the same sources as the desktop, the browser's own window, sound and
# store. Debian's header-only libraries are used in place through a folder that holds only them, so
# the host's C library headers never mix with emscripten's.
set(DASHLINE_WEB ON)
# browser: the site (index.html, wasm, data), a frame per animation frame; node: the headless
# binary and the tests under node, with the blocking frame loop and the host's files.
set(DASHLINE_WEB_TARGET "browser" CACHE STRING "What the web build runs on: browser or node")
set_property(CACHE DASHLINE_WEB_TARGET PROPERTY STRINGS browser node)

# One folder for both web presets, so that their compile commands match and ccache shares them.
set(web_include ${CMAKE_SOURCE_DIR}/build/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir nlohmann glm tweeny stb CLI)
  if(NOT EXISTS ${web_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
  endif()
endforeach()

function(dashline_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${web_include} ${ARGN})
endfunction()
dashline_web_headers(nlohmann_json::nlohmann_json)
dashline_web_headers(glm::glm)
dashline_web_headers(CLI11::CLI11)
dashline_web_headers(web::stb ${web_include}/stb)

# C++ exceptions as wasm exceptions: without them a throw aborts. Tail calls are left off: clang 14
# miscompiles them (see platform/task.hpp).
add_compile_options(-fwasm-exceptions
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web_compat/ranges_algorithms.hpp")
# clang 14 has only <experimental/coroutine> (see platform/coro.hpp) and warns that it is going.
target_compile_options(dashline_flags INTERFACE -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
if(DASHLINE_WEB_TARGET STREQUAL "node")
  # The host's files as they are (tests, scripts, traces), and the exit status handed back.
  # Synchronous compilation also keeps node 18+ from fetching the wasm file by its path.
  add_link_options(-sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
else()
  # The page's download is its first impression: the whole program optimised as one for size.
  add_compile_options(-flto -Oz)
  add_link_options(-sENVIRONMENT=web -flto)
endif()

# GoogleTest from Debian's sources, built for the web: the unit tests run under node.
function(dashline_web_gtest)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    target_compile_options(${lib} PRIVATE -w)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()
