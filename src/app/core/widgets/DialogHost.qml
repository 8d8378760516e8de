pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Creates the dialog or sheet component for each question the C++ logic asks and reports its answer.
// A dialog of kind "X" lives in dialogs/XDialog.qml; it emits answered(value) or closes without one.
Item {
    id: host
    required property QmlUi ui

    function open(id: int, kind: string, args: var, dismissible: bool, sheet: bool) {
        const ui = host.ui; // the dialog may close after the host is gone
        const url = "qrc:/Kasir/dialogs/" + kind + "Dialog.qml";
        const component = Qt.createComponent(url);
        if (component.status !== Component.Ready) {
            console.warn("Dialog " + kind + " is not available: " + component.errorString());
            ui.dialogFinished(id, false, undefined);
            return;
        }
        const dialog = component.createObject(host.Window.window ? host.Window.window.contentItem : host, {
            args: args,
            dismissible: dismissible,
            asSheet: sheet
        });
        let finished = false;
        dialog.answered.connect(function (value) {
            if (finished)
                return;
            finished = true;
            ui.dialogFinished(id, true, value);
            dialog.close();
        });
        dialog.closed.connect(function () {
            if (!finished) {
                finished = true;
                ui.dialogFinished(id, false, undefined);
            }
            dialog.destroy();
        });
        dialog.open();
    }
}
