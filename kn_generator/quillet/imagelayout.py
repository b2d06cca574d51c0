"""The image layout: one image file or one page of a PDF file a page, scaled to fit the page area
inside the section's margin and below the header band, centred, at the section's opacity. A PDF
shows one page, all pages or a range, one page a call; the record it returns brings the section
loop back for the next page."""
import os

from .pipeline import EngineNamespace

Q = EngineNamespace(__package__)

__all__ = ["LAYOUT_image"]


def _pageRange(pageToUse):
    """(first page, last page or None) of a range text such as 2-5, 3- or -4."""
    components = pageToUse.split("-")
    startAtFirstPage = pageToUse.startswith("1-") or pageToUse.startswith("-")
    endAtLastPage = pageToUse.endswith("-")
    firstPage = 1 if startAtFirstPage else Q.parseInt(components[0])
    lastPage = None if endAtLastPage else Q.parseInt(components[1])
    return firstPage, lastPage


def _fileExtension(path):
    return os.path.splitext(os.path.basename(path))[1]


def LAYOUT_image(content, design, labels, sectionIndex, proofData):
    imageFilePath = design["imageFilePath"]
    pageToUse = design["pageToUse"]
    margin = design["imageMargin"].getValueForUnit("pt")
    avoidHeader = design["avoidHeader"]
    opacity = design["opacity"]
    headerLabels = design["headerLabels"]

    showHeader = Q.fallbackIfNone(headerLabels.get("header"), True)
    if showHeader == False:  # noqa: E712 - 0 counts as false
        avoidHeader = False

    usingAllPDFPages = pageToUse == "all"
    usingAPageRange = isinstance(pageToUse, str) and "-" in pageToUse
    thisIsASubsequentPage = isinstance(content, dict)
    lastPage = None
    if usingAllPDFPages:
        pageToUse = 1
    elif usingAPageRange and not thisIsASubsequentPage:
        pageToUse, lastPage = _pageRange(pageToUse)

    imageFilePath = Q.validate.regularFilePath(imageFilePath)
    if imageFilePath is None:
        print("Please provide a valid Image File Path for this section.")
        Q.noteLeftOut(proofData, "The image file is missing or cannot be read; the section shows no image.", "linkedFile")
        return None

    isPDF = _fileExtension(imageFilePath) == ".pdf"
    if thisIsASubsequentPage:
        usingAllPDFPages = True
        pageToUse = content["pageToUse"]
        imgPageCount = content["imgPageCount"] or Q.numberOfPages(imageFilePath)
        lastPage = content["lastPage"]
    else:
        imgPageCount = Q.numberOfPages(imageFilePath)

    alpha = min(max(opacity, 0), 100) / 100

    headerHeight = Q.CONSTANT_headerTopMargin() + Q.getTempData(proofData, "headerHeight") if avoidHeader else 0

    areaWidth = Q.width() - 2 * margin
    areaHeight = Q.height() - 2 * margin - headerHeight
    pageAspect = areaHeight / areaWidth
    pageCenter = (areaWidth / 2, areaHeight / 2)

    if isPDF:
        imgDims = Q.imageSize(imageFilePath, pageNumber=pageToUse)
    else:
        imgDims = Q.imageSize(imageFilePath)
    imgAspect = imgDims[1] / imgDims[0]
    imgCenter = (imgDims[0] / 2, imgDims[1] / 2)

    if imgPageCount and imgPageCount >= 2:
        pageToUseIsValid = pageToUse > 0 and pageToUse <= imgPageCount
        if not pageToUseIsValid:
            pageToUse = None
    else:
        pageToUse = None

    if pageAspect > imgAspect:
        scaleRatio = areaWidth / imgDims[0]
    else:
        scaleRatio = areaHeight / imgDims[1]

    with Q.savedState():
        moveByX = pageCenter[0] - imgCenter[0] + margin
        moveByY = pageCenter[1] - imgCenter[1] + margin
        Q.translate(moveByX, moveByY)
        Q.scale(scaleRatio, center=imgCenter)
        Q.image(imageFilePath, (0, 0), alpha=alpha, pageNumber=pageToUse)

    if (
        (usingAllPDFPages or usingAPageRange)
        and isinstance(pageToUse, int)
        and imgPageCount
        and pageToUse < imgPageCount
        and not (lastPage is not None and pageToUse >= lastPage)
    ):
        return {"pageToUse": pageToUse + 1, "imgPageCount": imgPageCount, "lastPage": lastPage}
    return None
