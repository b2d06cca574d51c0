"""NSDate over the system clock.

A date is a moment, kept as seconds since the reference date 2001-01-01 00:00:00 UTC.
"""
import time

# Seconds between 1970-01-01 and the reference date.
NSTimeIntervalSince1970 = 978307200.0


def _now():
    return time.time() - NSTimeIntervalSince1970


class _ClassOrInstanceMethod(object):
    """A method that answers for the current moment when called on the class, as
    `+[NSDate timeIntervalSinceReferenceDate]` does, and for the date when called on a date."""

    def __init__(self, function):
        self._function = function

    def __get__(self, instance, owner):
        if instance is None:
            return lambda: self._function(owner.date())
        return lambda: self._function(instance)


class NSDate(object):
    __slots__ = ("_interval",)

    def __init__(self, interval=None):
        self._interval = _now() if interval is None else float(interval)

    # Making dates.

    @classmethod
    def date(cls):
        return cls()

    @classmethod
    def new(cls):
        return cls()

    @classmethod
    def dateWithTimeIntervalSinceNow_(cls, seconds):
        return cls(_now() + float(seconds))

    @classmethod
    def dateWithTimeIntervalSinceReferenceDate_(cls, seconds):
        return cls(float(seconds))

    @classmethod
    def dateWithTimeIntervalSince1970_(cls, seconds):
        return cls(float(seconds) - NSTimeIntervalSince1970)

    @classmethod
    def dateWithTimeInterval_sinceDate_(cls, seconds, date):
        return cls(date._interval + float(seconds))

    @classmethod
    def distantPast(cls):
        return cls(-63114076800.0)

    @classmethod
    def distantFuture(cls):
        return cls(63113904000.0)

    # Reading dates.

    timeIntervalSinceReferenceDate = _ClassOrInstanceMethod(lambda date: date._interval)

    def timeIntervalSince1970(self):
        return self._interval + NSTimeIntervalSince1970

    def timeIntervalSinceNow(self):
        return self._interval - _now()

    def timeIntervalSinceDate_(self, other):
        return self._interval - other._interval

    def dateByAddingTimeInterval_(self, seconds):
        return type(self)(self._interval + float(seconds))

    def addTimeInterval_(self, seconds):
        return self.dateByAddingTimeInterval_(seconds)

    def compare_(self, other):
        """-1, 0 or 1, as NSOrderedAscending, NSOrderedSame and NSOrderedDescending."""
        return (self._interval > other._interval) - (self._interval < other._interval)

    def isEqualToDate_(self, other):
        return isinstance(other, NSDate) and self._interval == other._interval

    def earlierDate_(self, other):
        return self if self._interval <= other._interval else other

    def laterDate_(self, other):
        return self if self._interval >= other._interval else other

    def description(self):
        parts = time.gmtime(self.timeIntervalSince1970())
        # Four-digit years, as the platform writes them ("0000-12-30" for the distant past).
        return "%04d-%02d-%02d %02d:%02d:%02d +0000" % parts[:6]

    # Python's side.

    def __eq__(self, other):
        return self.isEqualToDate_(other)

    def __lt__(self, other):
        return self._interval < other._interval

    def __le__(self, other):
        return self._interval <= other._interval

    def __gt__(self, other):
        return self._interval > other._interval

    def __ge__(self, other):
        return self._interval >= other._interval

    def __hash__(self):
        return hash(self._interval)

    def __repr__(self):
        return self.description()

    __str__ = description
