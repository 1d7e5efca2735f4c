# `cpack -G DEB` in a Release build: a package named quorvane with its library dependencies
# computed by dpkg-shlibdeps, plus what the window needs at run time but does not link: the SVG
# image plugin (icons), the file opener, an icon theme with per-type file icons and the fonts.
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane maintainers <maintainers@users.noreply.c-seed-c28d4bae.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show and change file times, attributes and names")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane is a small desktop utility that shows and changes what the file\n"
    "system records about files and folders: the three time stamps (created, last\n"
    "accessed, last modified), the attribute bits (read-only, hidden, system,\n"
    "normal), a file's name and extension, its icon and its size. It applies one\n"
    "file's edits, the same edits to many files, or an attribute to a folder, and\n"
    "it can save a shown icon to an image file.\n"
    "\n"
    "Change Times shifts many files' times by an offset, sets them from the date a\n"
    "photo was taken, copies one stamp to another or takes them from a reference\n"
    "file, with a preview first. Undo Last Change puts back the last change, and a\n"
    "change cut short is offered to be put back at the next start. Files and\n"
    "folders dragged from a file manager onto the window are shown there.\n"
    "\n"
    "The attribute bits and changed creation times are kept in the user.DOSATTRIB\n"
    "extended attribute, in the format that Samba and Wine read.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open starts a file's program ("Open Selected File"). Either theme has per-type icons. The
# layout holds with DejaVu Sans where the Tahoma-compatible font is missing. Properties dialogs
# come from a file manager that answers org.freedesktop.FileManager1's ShowItemProperties. Qt's
# own translations put the standard buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, xdg-utils, breeze-icon-theme | adwaita-icon-theme, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "nautilus | dolphin | nemo | caja")

include(CPack)
