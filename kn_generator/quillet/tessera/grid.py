"""The grid layout of items of known sizes: the grid parameters checked, items broken into lines,
lines taken for a page area and placed, every item drawn through a draw function.

A line is a row of items in horizontal writing and a column in vertical writing: "length" runs
along a line, "extent" across it. A page always takes at least one line while lines remain and a
line at least one item, so a grid never ends with items left undrawn: an item larger than the room
is drawn cut by the page."""
from ..toolbox import parseInt

__all__ = ["validateGridLayoutParameters", "determineItemsPerLine", "determineLinesPerArea", "gridLayout"]

_FIT_TOLERANCE = 1e-9
_MOST_ITEMS_PER_LINE = 100
_FLOWS = {
    "horizontal": (("top-to-bottom",), ("left-to-right", "right-to-left")),
    "vertical": (("left-to-right", "right-to-left"), ("top-to-bottom",)),
}
_ALIGNMENT_SPELLINGS = {"start": "start", "left": "start", "top": "start", "center": "center", "centre": "center", "end": "end", "right": "end", "bottom": "end"}


def _itemsPerLine(value):
    if isinstance(value, bool) or value is None:
        return 0
    if isinstance(value, float):
        if not value.is_integer():
            return 0
        value = int(value)
    elif not isinstance(value, int):
        value = parseInt(value) if isinstance(value, str) else None
        if value is None:
            return 0
    return value if 0 <= value <= _MOST_ITEMS_PER_LINE else 0


def _alignment(value, allowed, default):
    if isinstance(value, str):
        value = _ALIGNMENT_SPELLINGS.get(value.strip().lower(), value.strip().lower())
        if value in allowed:
            return value
    return default


def validateGridLayoutParameters(itemsPerLine, layoutOrientation, linesFlowDirection, itemsFlowDirection, alignLines, alignItems, alignOrphanItem, alignAllLines):
    """The eight grid parameters, each checked, in the order given; a missing or unknown value
    becomes its default."""
    if layoutOrientation not in _FLOWS:
        layoutOrientation = "horizontal"
    lineFlows, itemFlows = _FLOWS[layoutOrientation]
    if linesFlowDirection not in lineFlows:
        linesFlowDirection = lineFlows[0]
    if itemsFlowDirection not in itemFlows:
        itemsFlowDirection = itemFlows[0]
    return (
        _itemsPerLine(itemsPerLine),
        layoutOrientation,
        linesFlowDirection,
        itemsFlowDirection,
        _alignment(alignLines, ("justified", "start", "center", "end"), "justified"),
        _alignment(alignItems, ("start", "center", "end"), "start"),
        _alignment(alignOrphanItem, ("start", "center", "end"), "start"),
        _alignment(alignAllLines, ("start", "center", "end"), "center"),
    )


def _lengthAndExtent(itemDims, layoutOrientation):
    if layoutOrientation == "vertical":
        return itemDims[1], itemDims[0]
    return itemDims[0], itemDims[1]


def _lineRecord(items, length, extent):
    return {"allItemDims": items, "lineLength": length, "lineExtent": extent, "lastLine": False}


def determineItemsPerLine(allItemDims, maxLineLength, spaceBetweenItems, layoutOrientation, itemsPerLine):
    """The items, in order, broken into line records: a line takes items while they and the gaps
    between them fit `maxLineLength`, at most `itemsPerLine` when that is above 0, and at least one."""
    lines = []
    items, length, extent = [], 0, 0
    for itemDims in allItemDims:
        itemLength, itemExtent = _lengthAndExtent(itemDims, layoutOrientation)
        if items:
            full = 0 < itemsPerLine <= len(items)
            if full or length + spaceBetweenItems + itemLength > maxLineLength + _FIT_TOLERANCE:
                lines.append(_lineRecord(items, length, extent))
                items, length, extent = [], 0, 0
            else:
                length += spaceBetweenItems
        items.append(itemDims)
        length += itemLength
        extent = max(extent, itemExtent)
    if items:
        lines.append(_lineRecord(items, length, extent))
    if lines:
        lines[-1]["lastLine"] = True
    return lines


def determineLinesPerArea(linesToDraw, maxSpaceForLines, spaceBetweenLines):
    """The leading lines that fit `maxSpaceForLines` with the gaps between them (at least one while
    lines remain), the space they take and the lines left."""
    count, used = 0, 0
    for line in linesToDraw:
        needed = line["lineExtent"] + (spaceBetweenLines if count else 0)
        if count and used + needed > maxSpaceForLines + _FIT_TOLERANCE:
            break
        used += needed
        count += 1
    return {"linesForThisArea": linesToDraw[:count], "requiredSpaceForLines": used, "remainingLines": linesToDraw[count:]}


def _offset(alignment, room):
    if alignment == "center":
        return room / 2
    if alignment == "end":
        return room
    return 0


def _linePositions(line, blockLength, spaceBetweenItems, layoutOrientation, alignLines, alignOrphanItem):
    """Each item's start along the line, from the block's start."""
    items = line["allItemDims"]
    lengths = [_lengthAndExtent(itemDims, layoutOrientation)[0] for itemDims in items]
    gap = spaceBetweenItems
    start = 0
    if line["lastLine"] and len(items) == 1:
        start = _offset(alignOrphanItem, blockLength - line["lineLength"])
    elif alignLines == "justified":
        if not line["lastLine"] and len(items) > 1:
            gap = (blockLength - sum(lengths)) / (len(items) - 1)
    else:
        start = _offset(alignLines, blockLength - line["lineLength"])
    positions = []
    for length in lengths:
        positions.append(start)
        start += length + gap
    return positions, lengths


def gridLayout(area, linesToDraw, requiredSpaceForLines, layoutOrientation, spaceBetweenItems, spaceBetweenLines, alignLines, alignItems, linesFlowDirection, itemsFlowDirection, alignOrphanItem, alignAllLines, drawItemFunction, drawItemFunctionParams, itemsPerLine, currentItemIndex, design):
    """Places the lines from the area's start edge in the lines' flow and calls `drawItemFunction`
    once per item, by keyword, with `box` (x, lower edge, width, height), `index`, `design` and every
    draw parameter. `area` is (x, upper edge, width, height). Answers the boxes in drawing order."""
    areaX, areaTop, areaWidth, areaHeight = area
    vertical = layoutOrientation == "vertical"
    maxLineLength = areaHeight if vertical else areaWidth
    longestLine = max((line["lineLength"] for line in linesToDraw), default=0)
    blockLength = maxLineLength if alignLines == "justified" else min(longestLine, maxLineLength)
    blockStart = _offset(alignAllLines, maxLineLength - blockLength) if blockLength < maxLineLength else 0
    params = dict(drawItemFunctionParams or {})
    boxes = []
    index = currentItemIndex
    lineOffset = 0
    for line in linesToDraw:
        positions, lengths = _linePositions(line, blockLength, spaceBetweenItems, layoutOrientation, alignLines, alignOrphanItem)
        lineExtent = line["lineExtent"]
        for itemDims, position, length in zip(line["allItemDims"], positions, lengths):
            itemExtent = _lengthAndExtent(itemDims, layoutOrientation)[1]
            across = lineOffset + _offset(alignItems, lineExtent - itemExtent)
            along = blockStart + position
            if vertical:
                x = areaX + across if linesFlowDirection == "left-to-right" else areaX + areaWidth - across - itemExtent
                y = areaTop - along - length
            else:
                x = areaX + along if itemsFlowDirection == "left-to-right" else areaX + areaWidth - along - length
                y = areaTop - across - itemExtent
            box = (x, y, itemDims[0], itemDims[1])
            boxes.append(box)
            if drawItemFunction is not None:
                drawItemFunction(box=box, index=index, design=design, **params)
            index += 1
        lineOffset += lineExtent + spaceBetweenLines
    return boxes
