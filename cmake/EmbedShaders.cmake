# Shader text lives in .glsl files and is compiled into the program as C++ strings, so the game
# needs no shader files at run time. Included from CMakeLists.txt, this file gives
# mrt_embed_shaders(); run with `cmake -P`, it writes the header that function asks for.
#
# Each NAME.STAGE.glsl becomes `inline constexpr char kNameStage[]` in namespace render::shaders:
# mesh_common.frag.glsl -> kMeshCommonFrag.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB sources ${MRT_SHADER_DIR}/*.glsl)
  list(SORT sources)
  set(text "// Generated from src/platform/render/shaders/*.glsl at build time; edit those files.\n#pragma once\n\nnamespace render::shaders {\n")
  foreach(src ${sources})
    get_filename_component(file ${src} NAME)
    string(REGEX REPLACE "\\.glsl$" "" stem ${file})
    string(REPLACE "." "_" stem ${stem})
    string(REPLACE "_" ";" parts ${stem})
    set(id "k")
    foreach(part ${parts})
      string(SUBSTRING ${part} 0 1 head)
      string(SUBSTRING ${part} 1 -1 tail)
      string(TOUPPER ${head} head)
      string(APPEND id ${head}${tail})
    endforeach()
    file(READ ${src} body)
    if(body MATCHES "\\)glsl\"")
      message(FATAL_ERROR "${file}: the text )glsl\" would end the embedded string early")
    endif()
    string(APPEND text "\ninline constexpr char ${id}[] = R\"glsl(${body})glsl\";\n")
  endforeach()
  string(APPEND text "\n}  // namespace render::shaders\n")
  file(WRITE ${MRT_SHADER_HEADER} "${text}")
  return()
endif()

set(MRT_EMBED_SHADERS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Makes `target` compile with the header "ShaderText.h" made from every .glsl file in `dir`.
function(mrt_embed_shaders target dir)
  file(GLOB shaders CONFIGURE_DEPENDS ${dir}/*.glsl)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${target})
  set(header ${out_dir}/ShaderText.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DMRT_SHADER_DIR=${dir} -DMRT_SHADER_HEADER=${header} -P ${MRT_EMBED_SHADERS_SCRIPT}
    DEPENDS ${shaders} ${MRT_EMBED_SHADERS_SCRIPT}
    COMMENT "Embedding the shaders of ${dir}")
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()
