# The browser build's executable and its site (build/web/site/): the page, the game's js, wasm and
# preloaded data (scene data and a Latin-1 subset of DejaVu Sans: the font atlas bakes no more),
# the manifest and the service worker, each with a brotli copy. web/pack_site.py prints the sizes.
find_program(DASHLINE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(DASHLINE_PYFTSUBSET pyftsubset PATHS /usr/bin REQUIRED)
find_program(DASHLINE_BROTLI brotli REQUIRED)

set(font_source /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(preload ${CMAKE_BINARY_DIR}/preload)
set(font_subset ${preload}/font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${font_subset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${preload}/font
  COMMAND ${DASHLINE_PYFTSUBSET} ${font_source} --unicodes=U+0020-007E,U+00A0-00FF
    --layout-features=kern --no-hinting --desubroutinize --output-file=${font_subset}
  DEPENDS ${font_source}
  COMMENT "Latin-1 subset of DejaVu Sans")

# The scene data as the game reads it; demo scripts stay home.
file(GLOB data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.json)
set(data_copies "")
foreach(f IN LISTS data_files)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${preload}/data/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${preload}/data/${name}
    DEPENDS ${f})
  list(APPEND data_copies ${preload}/data/${name})
endforeach()
add_custom_target(web_preload DEPENDS ${font_subset} ${data_copies})

add_executable(dashline web_main.cpp)
add_dependencies(dashline web_preload)
target_link_libraries(dashline PRIVATE dashline_app dashline_flags)
target_link_options(dashline PRIVATE
  "--preload-file=${preload}/data@/data"
  "--preload-file=${preload}/font@/font"
  -sMALLOC=emmalloc
  -sFILESYSTEM=1
  # The linker's last pass packs for size alone.
  -Oz)
set_property(TARGET dashline APPEND PROPERTY LINK_DEPENDS ${font_subset} ${data_copies})

set(site ${CMAKE_BINARY_DIR}/site)
file(GLOB web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
# The store's script is one of the page's files: it reads the database while the game downloads.
set(prefs_js ${CMAKE_SOURCE_DIR}/src/platform/prefs_web.js)
add_custom_target(web_site ALL
  COMMAND ${DASHLINE_PYTHON} ${CMAKE_SOURCE_DIR}/web/pack_site.py
    --page ${CMAKE_SOURCE_DIR}/web --game $<TARGET_FILE_DIR:dashline> --site ${site}
    --prefs-js ${prefs_js} --brotli ${DASHLINE_BROTLI} --budget-kb 400
  DEPENDS dashline ${web_files} ${prefs_js}
  COMMENT "The site in ${site}"
  VERBATIM)
