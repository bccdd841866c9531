# `make docs` (the target docs): the pictures of the READMEs, made by the
# program from the key script docs/pictures/first_steps.keys and the
# examples, written into docs/images/ of the sources (committed).  The test
# script.docs_pictures checks that they are still what the program makes.
add_custom_target(docs
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/docs_pictures.sh $<TARGET_FILE:kurvix> ${CMAKE_SOURCE_DIR}/docs/images
  DEPENDS kurvix
  COMMENT "Making the pictures of the documents into docs/images/"
  VERBATIM)
