"""The sizes of the application icon, as res/icons/IconSizes.cmake lists
them for the build; scripts/make-icons and scripts/make-ico read them here."""
import os
import re

_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "icons",
                     "IconSizes.cmake")


def icon_sizes():
    """The sizes in pixels, in the order the list gives them."""
    with open(_LIST) as f:
        found = re.search(r"set\(VADIRE_ICON_SIZES\s+([0-9\s]+)\)", f.read())
    if found is None:
        raise SystemExit("%s: no VADIRE_ICON_SIZES list" % os.path.normpath(_LIST))
    return tuple(int(size) for size in found.group(1).split())
