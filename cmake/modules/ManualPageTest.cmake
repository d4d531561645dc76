# The test "manual_pages": both manual pages render with man -l (or groff where man is missing)
# without a single warning and with every section they must have. Skipped, with a message,
# where no renderer is installed.
find_program(KOR_MAN_PROGRAM man)
find_program(KOR_GROFF_PROGRAM groff)
mark_as_advanced(KOR_MAN_PROGRAM KOR_GROFF_PROGRAM)

add_test(NAME manual_pages
         COMMAND ${CMAKE_COMMAND}
                 "-DMAN=${KOR_MAN_PROGRAM}"
                 "-DGROFF=${KOR_GROFF_PROGRAM}"
                 "-DPAGES=${PROJECT_SOURCE_DIR}/man/korpack.1;${PROJECT_SOURCE_DIR}/man/kordump.1"
                 -P "${PROJECT_SOURCE_DIR}/cmake/scripts/RenderManualPages.cmake")
set_tests_properties(manual_pages PROPERTIES SKIP_REGULAR_EXPRESSION "no manual page renderer")

# The tests "manual_page_texts_korpack" and "..._kordump": the help, version, usage and not-found texts that the
# pages quote are the ones the programs print, and the package version in the page's title line
# is the project's. Native builds only: the programs run here.
if(NOT CMAKE_CROSSCOMPILING)
  foreach(program korpack kordump)
    add_test(NAME manual_page_texts_${program}
             COMMAND ${CMAKE_COMMAND}
                     "-DPROGRAM=$<TARGET_FILE:${program}>"
                     "-DPAGE=${PROJECT_SOURCE_DIR}/man/${program}.1"
                     "-DPACKAGE_VERSION=${PROJECT_NAME} ${PROJECT_VERSION}"
                     "-DWORK_DIR=${PROJECT_BINARY_DIR}/manual-page-texts-${program}"
                     -P "${PROJECT_SOURCE_DIR}/cmake/scripts/CheckManualPageTexts.cmake")
  endforeach()
endif()

# The test "manual_page_plain_texts": on Windows, the pages rendered as plain text for the
# package are ASCII with CR LF line ends and keep every section.
get_property(documents GLOBAL PROPERTY KOR_DOCUMENTS)
list(FILTER documents INCLUDE REGEX "\\.txt$")
if(WIN32 AND documents)
  add_test(NAME manual_page_plain_texts
           COMMAND ${CMAKE_COMMAND} "-DTEXTS=${documents}"
                   -P "${PROJECT_SOURCE_DIR}/cmake/scripts/CheckPlainTextPages.cmake")
endif()
