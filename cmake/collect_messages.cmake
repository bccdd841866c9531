# cmake -DSOURCE_DIR=... -DXGETTEXT=... -DPOT=OUT [-DUPDATE=ON -DMSGMERGE=...]
#   -P collect_messages.cmake
# Collects the messages marked with Tr and TrMark in the sources listed by
# po/POTFILES into POT; with UPDATE, merges POT into every po/<lang>.po.
file(STRINGS ${SOURCE_DIR}/po/POTFILES globs REGEX "^[^#]")
set(sources)
foreach(glob ${globs})
  file(GLOB found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${glob})
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrMark
          --flag=Tr:1:c-format --flag=TrMark:1:c-format --add-comments=TRANSLATORS:
          --package-name=kurvix --sort-by-file --output=${POT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
# xgettext also warns that no address for bugs was given: there is none.
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed: ${errors}")
endif()
if(UPDATE)
  file(GLOB pos ${SOURCE_DIR}/po/*.po)
  foreach(po ${pos})
    execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-fuzzy-matching ${po} ${POT}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "msgmerge ${po} failed")
    endif()
  endforeach()
endif()
