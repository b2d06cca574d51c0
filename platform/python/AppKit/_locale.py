"""NSLocale over the process locale."""


class NSLocale:
    pass
