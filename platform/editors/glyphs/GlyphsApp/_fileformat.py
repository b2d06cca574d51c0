"""What the .glyphs file keeps beyond glyphsLib's reader and writer: an instance's user data, type and
properties, and a master's properties, written back as Glyphs writes them."""
from glyphsLib import classes

_INSTANCE_TYPE_NAMES = {1: "variable"}


def instanceTypeFromFile(value):
    if value is None:
        return 0
    if isinstance(value, str):
        if value == "variable":
            return 1
        try:
            return int(value)
        except ValueError:
            return 0
    return int(value)


def instanceTypeForFile(number):
    return _INSTANCE_TYPE_NAMES.get(number, number) if number else None


_writeInstance = classes.GSInstance._serialize_to_plist
_writeMaster = classes.GSFontMaster._serialize_to_plist


def _writeInstanceWithExtras(self, writer):
    _writeInstance(self, writer)
    if self.properties:
        writer.writeKeyValue("properties", self.properties)
    fileType = getattr(self, "type", None)
    if fileType not in (None, 0, "0"):
        writer.writeKeyValue("type", fileType)
    userData = getattr(self, "userData", None)
    if userData:
        writer.writeKeyValue("userData", dict(userData))


def _writeMasterWithExtras(self, writer):
    _writeMaster(self, writer)
    properties = getattr(self, "properties", None)
    if properties and writer.format_version > 2:
        writer.writeKeyValue("properties", properties)


def install():
    if getattr(classes.GSInstance, "_knExtras", False):
        return
    classes.GSInstance._serialize_to_plist = _writeInstanceWithExtras
    classes.GSFontMaster._serialize_to_plist = _writeMasterWithExtras
    classes.GSFontMaster._add_parsers([{"plist_name": "properties", "type": classes.GSFontInfoValue}])
    classes.GSInstance._knExtras = True
