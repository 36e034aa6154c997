# The bone models' two textures are painted by a small program of the project at build time
# (tools/make_bone_textures.cpp) into Data/graphics/3d/bones/. They are build products, not sources.
add_executable(zoderud_make_bone_textures ${PROJECT_SOURCE_DIR}/tools/make_bone_textures.cpp)
target_link_libraries(zoderud_make_bone_textures PRIVATE zoderud_platform)
set(zoderud_bones_root ${PROJECT_SOURCE_DIR}/Data/graphics/3d/bones)
set(zoderud_bone_textures ${zoderud_bones_root}/atlas_texture.dds ${zoderud_bones_root}/atlas_texture_normal.dds)
add_custom_command(OUTPUT ${zoderud_bone_textures}
                   COMMAND zoderud_make_bone_textures ${PROJECT_SOURCE_DIR}/Data/graphics/3d
                   DEPENDS zoderud_make_bone_textures
                   COMMENT "Painting the bone textures")
add_custom_target(zoderud_bone_textures ALL DEPENDS ${zoderud_bone_textures})
