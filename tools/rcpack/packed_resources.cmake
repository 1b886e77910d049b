# rcpack_resources(TARGET SCRIPT [OPTIONS...]): an object library, TARGET, of the resources SCRIPT names,
# packed into a generated source by the `rcpack` executable target, given the OPTIONS (--size=...). A media
# file may be replaced by one with an older time (`cp -p`, `tar x`), which no timestamp would notice, so the
# packer runs on every build; it rewrites the source only when what it holds changes (each resource's
# digest among it), and only then is it compiled.
function(rcpack_resources target script)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  get_filename_component(name ${script} NAME)
  add_custom_target(${target}_packing
    COMMAND rcpack ${ARGN} ${script} ${generated}
    BYPRODUCTS ${generated}
    COMMENT "Packing resources from ${name}"
    VERBATIM)
  add_dependencies(${target}_packing rcpack)
  add_library(${target} OBJECT ${generated})
  add_dependencies(${target} ${target}_packing)
endfunction()
