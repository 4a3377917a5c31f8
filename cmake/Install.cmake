# The program finds its library and its files relative to itself, so the prefix can be moved.

install(TARGETS kelo6 kelo6-windows QLV-XML numlib)
install(DIRECTORY ${KELO_SHIPPED} DESTINATION share)
install(FILES packaging/kelo6.desktop packaging/qlv-xml.desktop DESTINATION share/applications)
install(FILES data/icons/kelo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME kelo6.svg)
install(FILES packaging/qlv-xml-mime.xml DESTINATION share/mime/packages RENAME qlv-xml.xml)
