"""RoboFont's dialogs. Outside a window system a message is one printed line and a folder choice
answers (as do the file choices) from `_answers`, which tests fill; None when it is empty."""
import kneditorkit

_answers = []


def Message(message, title=None, informativeText=None):
    kneditorkit.showMessage(title, message, informativeText)


def GetFolder(message=None, title=None, directory=None, allowsMultipleSelection=False):
    return kneditorkit.nextAnswer(_answers)


def GetFile(message=None, title=None, directory=None, fileName=None, allowsMultipleSelection=False, fileTypes=None):
    return kneditorkit.nextAnswer(_answers)


def PutFile(message=None, fileName=None):
    return kneditorkit.nextAnswer(_answers)
