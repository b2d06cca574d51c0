"""Menus from plain item descriptions."""
from AppKit import NSMenu, NSMenuItem
from vanilla.vanillaBase import VanillaCallbackWrapper


def MenuBuilder(sender, items, menu, resetCallbackWrapper=True):
    """Build a menu from a given set of items

    Each item is a ready-made NSMenuItem, the separator "----", or a dictionary with the keys:
        title               the item's title (required)
        attributedTitle     an NSAttributedString shown in place of the title
        callback            called with the chosen item
        items               the items of a submenu, in the same form
        image               an NSImage
        state               1 on, 0 off, -1 mixed
        enabled             whether the item can be chosen
        representedObject   any object kept with the item

    The callback wrappers are kept in `sender._menuItemCallbackWrappers`, which keeps them alive.
    """
    if resetCallbackWrapper:
        sender._menuItemCallbackWrappers = []
    for item in items:
        if isinstance(item, NSMenuItem):
            menu.addItem_(item)
            continue
        if item == "----":
            menu.addItem_(NSMenuItem.separatorItem())
            continue
        title = item["title"]
        attributedTitle = item.get("attributedTitle")
        callback = item.get("callback")
        subItems = item.get("items")
        image = item.get("image")
        state = item.get("state")
        enabled = item.get("enabled")
        representedObject = item.get("representedObject")

        menuItem = NSMenuItem.alloc().initWithTitle_action_keyEquivalent_(title, "", "")
        if callback:
            wrapper = VanillaCallbackWrapper(callback)
            sender._menuItemCallbackWrappers.append(wrapper)
            menuItem.setTarget_(wrapper)
            menuItem.setAction_("action:")
        if subItems:
            submenu = NSMenu.alloc().init()
            MenuBuilder(sender, subItems, submenu, resetCallbackWrapper=False)
            menuItem.setSubmenu_(submenu)
        if attributedTitle is not None:
            menuItem.setAttributedTitle_(attributedTitle)
        if image is not None:
            menuItem.setImage_(image)
        if state is not None:
            menuItem.setState_(state)
        if enabled is not None:
            menuItem.setEnabled_(enabled)
        if representedObject is not None:
            menuItem.setRepresentedObject_(representedObject)
        menu.addItem_(menuItem)
