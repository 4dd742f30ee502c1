# Qt's own texts in Simplified Chinese (qtbase_zh_CN.qm from Debian's
# qt6-translations-l10n), built into target as a resource: the program is
# Chinese throughout whatever the locale, and needs no translation package
# where it runs.
function(vadire_embed_qt_translation target)
  find_file(VADIRE_QTBASE_ZH_CN_QM qtbase_zh_CN.qm
    PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
    NO_DEFAULT_PATH)
  if(NOT VADIRE_QTBASE_ZH_CN_QM)
    message(FATAL_ERROR
      "qtbase_zh_CN.qm not found in ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} "
      "or /usr/share/qt6/translations: install qt6-translations-l10n "
      "(scripts/install-deps), or set VADIRE_QTBASE_ZH_CN_QM to the file.")
  endif()
  # The loader finds it by this name, wherever the file came from.
  set_source_files_properties("${VADIRE_QTBASE_ZH_CN_QM}" PROPERTIES
    QT_RESOURCE_ALIAS qtbase_zh_CN.qm)
  qt_add_resources(${target} vadire_translations
    PREFIX /vadire/translations
    FILES "${VADIRE_QTBASE_ZH_CN_QM}")
endfunction()
