# The design kit's bundled files, taken from Debian's packages at build time
# and compiled into the program's resources (none of them is committed):
#   :/kit/fonts/    Noto Sans (interface) and Noto Serif Display Medium
#   :/kit/symbols/  one SVG per line of kit/symbols/symbol_table.txt
set(KIT_RESOURCE_DIR ${CMAKE_CURRENT_BINARY_DIR}/kit-resources)

set(KIT_FONT_FILES NotoSans-Regular NotoSans-Medium NotoSans-SemiBold NotoSans-Bold
  NotoSerifDisplay-Medium)
set(KIT_FONT_OUTPUTS)
foreach(face ${KIT_FONT_FILES})
  find_file(KIT_FONT_${face} ${face}.ttf PATHS /usr/share/fonts/truetype/noto NO_DEFAULT_PATH
    REQUIRED)
  set(output ${KIT_RESOURCE_DIR}/fonts/${face}.ttf)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${KIT_FONT_${face}} ${output}
    DEPENDS ${KIT_FONT_${face}} VERBATIM)
  list(APPEND KIT_FONT_OUTPUTS ${output})
endforeach()

find_path(KIT_BOOTSTRAP_SVG_DIR app.svg PATHS /usr/share/bootstrap-icons/svg NO_DEFAULT_PATH
  REQUIRED)
find_file(KIT_MATERIAL_TTF MaterialIcons-Regular.ttf
  PATHS /usr/share/fonts/truetype/material-design-icons-iconfont NO_DEFAULT_PATH REQUIRED)
find_file(KIT_MATERIAL_CODEPOINTS _variables.scss
  PATHS /usr/share/fonts-material-design-icons-iconfont/scss NO_DEFAULT_PATH REQUIRED)

add_executable(symbol_svg_builder ${CMAKE_CURRENT_SOURCE_DIR}/kit/tools/symbol_svg_builder.cpp)
target_link_libraries(symbol_svg_builder PRIVATE Qt6::Gui)
# A build step, not code under test: without the sanitizers, whose leak
# checker would fail the build on the toolkit's own allocations.
target_compile_options(symbol_svg_builder PRIVATE -fno-sanitize=all)
target_link_options(symbol_svg_builder PRIVATE -fno-sanitize=all)

set(KIT_SYMBOL_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/kit/symbols/symbol_table.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KIT_SYMBOL_TABLE})
file(STRINGS ${KIT_SYMBOL_TABLE} kit_symbol_lines REGEX "^[^# ]+ ")
set(KIT_SYMBOL_OUTPUTS)
foreach(line ${kit_symbol_lines})
  string(REGEX MATCH "^[^ ]+" symbol "${line}")
  list(APPEND KIT_SYMBOL_OUTPUTS ${KIT_RESOURCE_DIR}/symbols/${symbol}.svg)
endforeach()
add_custom_command(OUTPUT ${KIT_SYMBOL_OUTPUTS}
  COMMAND symbol_svg_builder ${KIT_SYMBOL_TABLE} ${KIT_BOOTSTRAP_SVG_DIR} ${KIT_MATERIAL_TTF}
    ${KIT_MATERIAL_CODEPOINTS} ${KIT_RESOURCE_DIR}/symbols
  DEPENDS symbol_svg_builder ${KIT_SYMBOL_TABLE}
  COMMENT "Drawing the symbol SVGs" VERBATIM)

qt_add_resources(coffer_app kit_resources PREFIX /kit BASE ${KIT_RESOURCE_DIR}
  FILES ${KIT_FONT_OUTPUTS} ${KIT_SYMBOL_OUTPUTS})
