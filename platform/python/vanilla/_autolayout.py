"""The visual-format rules of `addAutoPosSizeRules`: `H:` and `V:` lines of views named by their
attribute names, the container's edges `|`, spaces `-N-` (a number or a metric), the standard space
`-` (8 points), and size predicates `(N)`, `(>=N)`, `(<=N)` and `(==name)`.

A line that runs from edge to edge shares the free space: views of fixed size keep it, a view with no
predicate keeps its intrinsic size (title, text, image) and the views without either share what is
left equally, each at least its minimum; intrinsic sizes give way only when nothing else can. A view
that no rule of an axis names fills the container along that axis. A rule that cannot hold raises
ValueError."""
import re

STANDARD_SPACE = 8.0
_TOKEN = re.compile(r"\s*(\||-|\[|\]|\(|\)|,|[<>=]=|[A-Za-z_][A-Za-z_0-9]*|-?\d+(?:\.\d+)?|@\d+)")


class Segment(object):
    """A view or a space of one line. Spaces have no name."""

    def __init__(self, name=None):
        self.name = name
        self.fixed = None       # a size given by a number
        self.minimum = 0.0
        self.maximum = None
        self.equalTo = None     # the name of a view of equal size

    def __repr__(self):
        return "Segment(%r, fixed=%r, min=%r, max=%r, eq=%r)" % (self.name, self.fixed, self.minimum, self.maximum, self.equalTo)


class Rule(object):
    def __init__(self, text, axis, leadingEdge, trailingEdge, segments):
        self.text, self.axis = text, axis
        self.leadingEdge, self.trailingEdge = leadingEdge, trailingEdge
        self.segments = segments  # alternating: space, view, space, view, ..., space

    def viewNames(self):
        return [segment.name for segment in self.segments if segment.name is not None]


def _tokens(text):
    position, tokens = 0, []
    text = text.rstrip()
    while position < len(text):
        match = _TOKEN.match(text, position)
        if match is None:
            raise ValueError("cannot read the rule %r at %r" % (text, text[position:]))
        tokens.append(match.group(1))
        position = match.end()
    return tokens


def _number(token, metrics, rule):
    try:
        return float(token)
    except ValueError:
        pass
    if metrics and token in metrics:
        return float(metrics[token])
    raise ValueError("the rule %r names %r, which is neither a number nor a metric" % (rule, token))


def _predicates(tokens, index, segment, metrics, rule, viewNames):
    """Reads `(pred, pred...)` starting after "("; returns the index after ")"."""
    while True:
        relation = "=="
        if tokens[index] in ("==", ">=", "<="):
            relation = tokens[index]
            index += 1
        value = tokens[index]
        index += 1
        if index < len(tokens) and tokens[index].startswith("@"):
            index += 1
        isView = re.match(r"[A-Za-z_]", value) and not (metrics and value in metrics)
        if isView:
            if value not in viewNames:
                raise ValueError("the rule %r names %r, which the container does not hold" % (rule, value))
            if relation != "==":
                raise ValueError("the rule %r compares with %r other than by ==" % (rule, value))
            segment.equalTo = value
        else:
            number = _number(value, metrics, rule)
            if relation == "==":
                segment.fixed = number
            elif relation == ">=":
                segment.minimum = max(segment.minimum, number)
            else:
                segment.maximum = number if segment.maximum is None else min(segment.maximum, number)
        if tokens[index] == ",":
            index += 1
            continue
        if tokens[index] != ")":
            raise ValueError("cannot read the rule %r" % rule)
        return index + 1


def parseRule(text, viewNames, metrics=None):
    """A Rule from its text; `viewNames` are the names that the container holds."""
    body = text.strip()
    axis = "H"
    if body[:2] in ("H:", "V:"):
        axis, body = body[0], body[2:]
    tokens = _tokens(body) + ["$"]
    index = 0
    segments = [Segment()]
    leadingEdge = trailingEdge = False
    seenView = False
    try:
        if tokens[index] == "|":
            leadingEdge = True
            index += 1
        while tokens[index] != "$":
            token = tokens[index]
            if token == "-":
                space = segments[-1]
                index += 1
                if tokens[index] == "(" or tokens[index] not in ("[", "|", "$", "-"):
                    if tokens[index] == "(":
                        index = _predicates(tokens, index + 1, space, metrics, text, viewNames)
                    else:
                        space.fixed = _number(tokens[index], metrics, text)
                        index += 1
                    if tokens[index] != "-":
                        raise ValueError("cannot read the rule %r" % text)
                    index += 1
                else:
                    space.fixed = STANDARD_SPACE
                if space.fixed is None and space.equalTo is None and space.minimum == 0 and space.maximum is None:
                    space.fixed = STANDARD_SPACE
            elif token == "[":
                name = tokens[index + 1]
                if name not in viewNames:
                    raise ValueError("the rule %r names %r, which the container does not hold" % (text, name))
                view = Segment(name)
                index += 2
                if tokens[index] == "(":
                    index = _predicates(tokens, index + 1, view, metrics, text, viewNames)
                if tokens[index] != "]":
                    raise ValueError("cannot read the rule %r" % text)
                index += 1
                segments.append(view)
                segments.append(Segment())
                seenView = True
            elif token == "|":
                trailingEdge = True
                index += 1
                if tokens[index] != "$":
                    raise ValueError("cannot read the rule %r" % text)
            else:
                raise ValueError("cannot read the rule %r at %r" % (text, token))
    except IndexError:
        raise ValueError("cannot read the rule %r" % text)
    if not seenView:
        raise ValueError("the rule %r names no view" % text)
    for space in segments[::2]:
        if space.fixed is None and space.minimum == 0 and space.maximum is None:
            space.fixed = 0.0
    return Rule(text, axis, leadingEdge, trailingEdge, segments)


class _Classes(object):
    """Views of equal size, by union of their names."""

    def __init__(self):
        self.parent = {}

    def find(self, name):
        self.parent.setdefault(name, name)
        while self.parent[name] != name:
            self.parent[name] = self.parent[self.parent[name]]
            name = self.parent[name]
        return name

    def join(self, a, b):
        self.parent[self.find(a)] = self.find(b)


def _share(free, groups, rule):
    """Sizes for flexible groups [(key, count, minimum, maximum)] that together fill `free`."""
    sizes = {}
    active = list(groups)
    remaining = free
    while active:
        count = sum(group[1] for group in active)
        share = remaining / count
        low = [group for group in active if share < group[2] - 1e-9]
        high = [group for group in active if group[3] is not None and share > group[3] + 1e-9]
        settle = [(group, group[2]) for group in low] or [(group, group[3]) for group in high]
        if not settle:
            for group in active:
                sizes[group[0]] = share
            return sizes
        for group, value in settle:
            sizes[group[0]] = value
            remaining -= value * group[1]
            active.remove(group)
    if abs(remaining) > 1e-6:
        raise ValueError("the rule %r cannot hold in %g points" % (rule.text, free))
    return sizes


def solveRule(rule, length, intrinsic, known):
    """Places the views of one rule along its axis in a container `length` long. `intrinsic(name)`
    gives a view's intrinsic size on the axis or None; `known` maps names already placed on this axis
    to (position, size) and receives the new ones."""
    classes = _Classes()
    segments = rule.segments
    keys = []
    for number, segment in enumerate(segments):
        key = segment.name if segment.name is not None else "#space%d" % number
        keys.append(key)
        classes.find(key)
        if segment.equalTo is not None:
            classes.join(key, segment.equalTo)
    # What each class of equal sizes is: fixed, intrinsic (soft) or flexible.
    fixed, soft, flexible, counts = {}, {}, {}, {}
    for key, segment in zip(keys, segments):
        root = classes.find(key)
        counts[root] = counts.get(root, 0) + 1
        value = segment.fixed
        if value is None and segment.name is not None and segment.equalTo is None and segment.name in known:
            value = known[segment.name][1]
        if segment.equalTo is not None and segment.equalTo in known and segment.equalTo not in keys:
            value = known[segment.equalTo][1]
        if value is not None:
            if root in fixed and abs(fixed[root] - value) > 1e-6:
                raise ValueError("the rule %r gives %s two sizes" % (rule.text, segment.name or "a space"))
            fixed[root] = value
            continue
        limits = flexible.setdefault(root, [0.0, None])
        limits[0] = max(limits[0], segment.minimum)
        if segment.maximum is not None:
            limits[1] = segment.maximum if limits[1] is None else min(limits[1], segment.maximum)
        if segment.name is not None and segment.equalTo is None and segment.minimum == 0 and segment.maximum is None:
            size = intrinsic(segment.name)
            if size is not None:
                soft[root] = max(soft.get(root, 0.0), size)
    for root in fixed:
        flexible.pop(root, None)
        soft.pop(root, None)
    for root, limits in flexible.items():
        if limits[1] is not None and limits[1] < limits[0] - 1e-9:
            raise ValueError("the rule %r asks for at least %g and at most %g" % (rule.text, limits[0], limits[1]))
    sizes = dict(fixed)
    stretchy = [root for root in flexible if root not in soft]
    if rule.leadingEdge and rule.trailingEdge:
        free = length - sum(value * counts[root] for root, value in fixed.items())
        if stretchy:
            free -= sum(soft[root] * counts[root] for root in soft)
            sizes.update(soft)
            groups = [(root, counts[root], flexible[root][0], flexible[root][1]) for root in stretchy]
        else:
            groups = [(root, counts[root], flexible[root][0], flexible[root][1]) for root in soft]
        if groups:
            if sum(group[1] * group[2] for group in groups) > free + 1e-6:
                raise ValueError("the rule %r needs more than %g points" % (rule.text, length))
            sizes.update(_share(free, groups, rule))
        elif abs(free) > 1e-6:
            raise ValueError("the rule %r cannot fill %g points" % (rule.text, length))
    else:
        for root in flexible:
            sizes[root] = soft.get(root, flexible[root][0])
    lengths = [sizes[classes.find(key)] for key in keys]
    # Positions: from the leading edge, from the trailing edge, or from a view placed before.
    if rule.leadingEdge or not rule.trailingEdge:
        start = 0.0
        if not rule.leadingEdge:
            start = None
            offset = 0.0
            for segment, size in zip(segments, lengths):
                if segment.name is not None and segment.name in known:
                    start = known[segment.name][0] - offset
                    break
                offset += size
            if start is None:
                start = 0.0
            start -= lengths[0]
    else:
        start = length - sum(lengths)
    position = start
    for segment, size in zip(segments, lengths):
        if segment.name is not None:
            known[segment.name] = (position, size)
        position += size
    return known


def solve(rules, width, height, intrinsicSize, names):
    """Frames {name: (x, y, w, h)} of the views `names` in a container of `width` × `height`."""
    placed = {"H": {}, "V": {}}
    for rule in rules:
        axis = rule.axis
        index = 0 if axis == "H" else 1

        def intrinsic(name, index=index):
            size = intrinsicSize(name)
            return None if size is None else size[index]

        solveRule(rule, width if axis == "H" else height, intrinsic, placed[axis])
    frames = {}
    for name in names:
        x, w = placed["H"].get(name, (0.0, width))
        y, h = placed["V"].get(name, (0.0, height))
        frames[name] = (x, y, w, h)
    return frames
