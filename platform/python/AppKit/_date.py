"""NSDate over the system clock."""


class NSDate:
    pass
