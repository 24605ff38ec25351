# orb_render_document(<output> <template> <language> <format> <tags>...)
# A build step that makes <output> from a template of manual page (roff) or of
# LISEZMOI (text), with the shared rules of doc/rules/<language>/ in place:
# the same sources give the Linux and the Windows form of every page.
set(orb_documents_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB orb_rule_sources CONFIGURE_DEPENDS ${orb_documents_dir}/rules/en/*.txt ${orb_documents_dir}/rules/fr/*.txt)

function(orb_render_document output template language format)
  list(JOIN ARGN "," tags)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMODE=page -DTEMPLATE=${template} -DOUTPUT=${output}
      -DLANGUAGE=${language} -DFORMAT=${format} -DTAGS=${tags} -DVERSION=${PROJECT_VERSION}
      -P ${orb_documents_dir}/render_doc.cmake
    DEPENDS ${template} ${orb_rule_sources} ${orb_documents_dir}/render_doc.cmake
    COMMENT "Document ${output}" VERBATIM)
endfunction()
