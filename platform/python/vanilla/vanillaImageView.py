"""Image views and the images they show."""
from .vanillaBase import VanillaBaseObject, application


def imageFrom(imagePath=None, imageNamed=None, imageObject=None):
    """An NSImage from a file, a system name or an image object; None when none is given."""
    from AppKit import NSImage

    if imageObject is not None:
        return imageObject
    if imageNamed is not None:
        return NSImage.imageNamed_(imageNamed)
    if imagePath is not None:
        return NSImage.alloc().initByReferencingFile_(imagePath)
    return None


class ImageView(VanillaBaseObject):
    nsViewKind = "NSImageView"
    role = "image"

    def __init__(self, posSize, horizontalAlignment="center", verticalAlignment="center", scale="proportional"):
        super().__init__(posSize)
        self._image = None
        self._alignment = (horizontalAlignment, verticalAlignment)
        self._scale = scale

    def setImage(self, imagePath=None, imageNamed=None, imageObject=None):
        self._image = imageFrom(imagePath, imageNamed, imageObject)
        application.changed(self)

    def getImage(self):
        return self._image

    def getScale(self):
        return self._scale

    def intrinsicSize(self):
        if self._image is None:
            return None
        return tuple(self._image.size())

    def _nativeChanged(self, native, key, value):
        if native is self._nsObject and key == "image":
            self._image = value
        super()._nativeChanged(native, key, value)

    def _nativeValue(self, native, key, index):
        if key == "image":
            return self._image
        return super()._nativeValue(native, key, index)
