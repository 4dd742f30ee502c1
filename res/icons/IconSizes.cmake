# The sizes of the application icon in pixels, one picture each:
# res/icons/vadire-<size>.png. Read by CMake (the Qt resource, the install
# rules) and by scripts/make-icons and scripts/make-ico.
set(VADIRE_ICON_SIZES 16 24 32 48 256)
