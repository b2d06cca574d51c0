"""What a text layout leaves for its next page, without copying it: the text its page's text box
left over (`head`, at most a page's window) followed by the rest of a text that the first page
cleaned of the characters the font cannot show (`base` from `offset` on). A page takes its window
from the front and hands on the rest, so that a long text is cleaned once and never copied whole
from page to page. It reads as the text it stands for: its length, its truth, equality with
another rest or a string, and `str()` for the text itself."""

__all__ = ["TextRest", "pageWindow"]


class TextRest:
    __slots__ = ("head", "base", "offset")

    def __init__(self, head, base, offset):
        self.head = head
        self.base = base
        self.offset = min(offset, len(base))

    def __len__(self):
        return len(self.head) + len(self.base) - self.offset

    def __bool__(self):
        return len(self) > 0

    def __str__(self):
        return self.head + self.base[self.offset:]

    def __repr__(self):
        return "TextRest(%r)" % (str(self),)

    def __eq__(self, other):
        if isinstance(other, (TextRest, str)):
            return len(self) == len(other) and str(self) == str(other)
        return NotImplemented

    __hash__ = None

    def _at(self, index):
        if index < len(self.head):
            return self.head[index]
        return self.base[self.offset + index - len(self.head)]

    def strip(self):
        """The text without white space at either end, as `str.strip` gives it; it is looked for
        from both ends, so only that white space is read before the one copy."""
        length = len(self)
        start = 0
        while start < length and self._at(start).isspace():
            start += 1
        end = length
        while end > start and self._at(end - 1).isspace():
            end -= 1
        return self.slice(start, end)

    def slice(self, start, end):
        head = self.head
        if end <= len(head):
            return head[start:end]
        return head[start:] + self.base[self.offset + max(0, start - len(head)):self.offset + end - len(head)]

    def window(self, limit):
        """(the first `limit` characters as a string, the rest after them)."""
        head = self.head
        if len(head) >= limit:
            return head[:limit], TextRest(head[limit:], self.base, self.offset)
        end = self.offset + limit - len(head)
        return head + self.base[self.offset:end], TextRest("", self.base, end)

    def after(self, left):
        """The rest that follows a page: what the page left of its window, then this rest."""
        return TextRest(left + self.head, self.base, self.offset)


def pageWindow(content, limit):
    """(the page's window of at most `limit` characters, the rest after it) of a string or a rest."""
    if not isinstance(content, TextRest):
        content = TextRest("", content, 0)
    return content.window(limit)
