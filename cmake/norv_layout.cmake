# The folders of an installation, below its prefix. `norv` finds the module,
# the sender program and the run-folder template relative to its own folder,
# so an installation can be moved or unpacked anywhere. Only variables: each
# folder that needs them includes this file.

set(NORV_DEST_BIN "bin")
set(NORV_DEST_LIBRARY "lib/norv")
set(NORV_DEST_TEMPLATE "share/norv/install")
set(NORV_DEST_EXTENSIONS "share/inkscape/extensions/norv")
set(NORV_DEST_MAN "share/man/man1")
set(NORV_DEST_DOC "share/doc/norv")

file(RELATIVE_PATH NORV_DEST_LIBRARY_FROM_BIN "/p/${NORV_DEST_BIN}"
     "/p/${NORV_DEST_LIBRARY}")
file(RELATIVE_PATH NORV_DEST_TEMPLATE_FROM_BIN "/p/${NORV_DEST_BIN}"
     "/p/${NORV_DEST_TEMPLATE}")
