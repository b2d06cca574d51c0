"""The small window that asks for the designer's full name for the proof header, writes it into the
proofed font's info and then lets the caller's work go on."""
from AppKit import NSWindowAnimationBehaviorAlertPanel
from vanilla import Button, EditText, TextBox, Window

from .pipeline import Q

__all__ = ["askDesignerNameUI"]


class askDesignerNameUI:  # noqa: N801 - the engine's name of the window

    def __init__(self, proofData, callback, callbackParams=None):
        self.proofData = proofData
        self.callback = callback
        self.callbackParams = {} if callbackParams is None else callbackParams
        self.designerName = ""
        self.w = Window((380, 154), Q.zuzurazPluginName, closable=False, miniaturizable=False)
        self.w.title = TextBox((20, 20, -20, 20), Q.userMessages["askDesignerName"])
        self.w.subtitle = TextBox((20, 85, -20, 20), Q.userMessages["askDesignerNameSubtitle"], sizeStyle="small")
        self.w.editText = EditText((20, 50, -20, 22), "", placeholder="Designer Name", callback=self.changedDesignerName)
        self.w.buttonSubmit = Button((-110, -42, 90, 22), "Continue", callback=self.submit)
        self.w.buttonCancel = Button((-190, -42, 70, 22), "Cancel", callback=self.cancelAndClose)
        self.w.setDefaultButton(self.w.buttonSubmit)
        self.w.buttonSubmit.enable(False)
        nativeWindow = self.w.getNSWindow()
        nativeWindow.setAnimationBehavior_(NSWindowAnimationBehaviorAlertPanel)
        nativeWindow.setMovableByWindowBackground_(True)
        nativeWindow.setTitlebarAppearsTransparent_(True)
        self.w.center()
        self.w.open()

    def changedDesignerName(self, sender):
        self.designerName = Q.cleanNameValue(sender.get())
        self.w.buttonSubmit.enable(len(self.designerName) > 0)

    def submit(self, sender):
        Q.SETUP_setDesignerName(proofData=self.proofData, newName=self.designerName)
        self.w.close()
        self.callback(**self.callbackParams)

    def cancelAndClose(self, sender):
        self.w.close()
