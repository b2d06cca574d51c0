#pragma once
// The plain C face of the image reading module (kn_images_qt), which alone links Qt's image
// readers (and loads libheif): the programs load it when they first decode an image, so that Qt Gui
// and the many libraries it needs (X11, EGL, D-Bus...) are not loaded and relocated at every start.
// Error results carry an ImageErrorCode.
extern "C" {

struct KnDecodedImage {
    void* image;  // the module's image, released with KnImageRelease
    const unsigned char* pixels;  // premultiplied native ARGB32, row 0 at the top
    int width, height, bytesPerLine;
    double dotsPerInchX, dotsPerInchY;
    int hasAlpha;
    char format[32];  // the reader's format name, lower case
    // How the stored pixels were turned upright by the file's orientation tag: a mirror left to
    // right (1), a flip top to bottom (2), then a quarter turn clockwise (4); 0 when they were not.
    int uprightTurn;
};

// Decodes the bytes of an image file, turned upright: whole when fitWidth or fitHeight is 0 or
// less, else read at most at that size as RasterImage::loadFitting describes. 1 when decoded; 0
// with the error code in *error otherwise.
typedef int (*KnImageDecode)(const unsigned char* bytes, unsigned long size, int fitWidth, int fitHeight,
                             KnDecodedImage* image, int* error);
// The stored pixel size of an image file from its header; 0 when the readers cannot tell it.
typedef int (*KnImageStoredSize)(const char* path, int* width, int* height);
// The readable format names, lower case, each followed by a line break, written into the buffer as
// far as it holds them; the length of the whole list.
typedef unsigned long (*KnImageFormats)(char* buffer, unsigned long size);
typedef void (*KnImageRelease)(void* image);
}
