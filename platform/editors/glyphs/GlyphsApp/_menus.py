"""Glyphs' main menu: `Glyphs.menu[FILE_MENU]` and the other menus by their constants. A menu is an
AppKit menu that also behaves as a list of its items (`insert`, `append`, indexing, `len`)."""

APP_MENU = "APP_MENU"
FILE_MENU = "FILE_MENU"
EDIT_MENU = "EDIT_MENU"
GLYPH_MENU = "GLYPH_MENU"
PATH_MENU = "PATH_MENU"
FILTER_MENU = "FILTER_MENU"
VIEW_MENU = "VIEW_MENU"
SCRIPT_MENU = "SCRIPT_MENU"
WINDOW_MENU = "WINDOW_MENU"
HELP_MENU = "HELP_MENU"

FILE_MENU_TITLES = ("New", "Open...", "Close", "Save", "Save As...", "Export...")
_TITLES = {FILE_MENU: "File", APP_MENU: "Glyphs", EDIT_MENU: "Edit", GLYPH_MENU: "Glyph", PATH_MENU: "Path",
           FILTER_MENU: "Filter", VIEW_MENU: "View", SCRIPT_MENU: "Script", WINDOW_MENU: "Window", HELP_MENU: "Help"}


def _menuClass():
    from AppKit import NSMenu

    class GSMenu(NSMenu):
        """A menu of the main menu bar, also a list of its items."""

        def insert(self, index, item):
            self.insertItem_atIndex_(item, max(0, min(index, self.numberOfItems())))

        def append(self, item):
            self.addItem_(item)

        def __getitem__(self, index):
            return self.itemArray()[index]

        def __len__(self):
            return self.numberOfItems()

        def __iter__(self):
            return iter(self.itemArray())

        def titles(self):
            return ["----" if item.isSeparatorItem() else item.title() for item in self.itemArray()]

    return GSMenu


class MainMenu(object):
    """The editor's menus by constant; the File menu starts with the editor's own items."""

    def __init__(self):
        self._menus = {}

    def __getitem__(self, key):
        if key not in _TITLES:
            raise KeyError(key)
        if key not in self._menus:
            from AppKit import NSMenuItem

            menu = _menuClass()(_TITLES[key])
            if key == FILE_MENU:
                for title in FILE_MENU_TITLES:
                    menu.addItem_(NSMenuItem(title, None))
            self._menus[key] = menu
        return self._menus[key]

    def reset(self):
        self._menus = {}
