pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// Creates the dialog or sheet component for each question the C++ logic asks and reports its answer.
// A dialog emits answered(value) or closes without one. A live dialog also gets the C++ controller it binds
// to, which may end the dialog itself.
Item {
    id: host
    required property QmlUi ui

    function open(id: int, url: string, args: var, dismissible: bool, sheet: bool, controller: DialogController) {
        const ui = host.ui; // the dialog may close after the host is gone
        const component = Qt.createComponent(url);
        if (component.status !== Component.Ready) {
            console.warn("Dialog " + url + " is not available: " + component.errorString());
            ui.dialogFinished(id, false, undefined);
            return;
        }
        const properties = {
            args: args,
            dismissible: dismissible,
            asSheet: sheet
        };
        if (controller)
            properties.controller = controller;
        const dialog = component.createObject(host.Window.window ? host.Window.window.contentItem : host, properties);
        // The port keeps the controller until this object is gone, so the dialog may fade out bound to it
        // while the asker already goes on with the answer.
        ui.dialogShown(id, dialog);
        let reported = false;
        let answer = null; // { value } once the dialog has answered
        // The answer is reported as the dialog starts to close, not after its fade.
        const report = function () {
            if (reported)
                return;
            reported = true;
            ui.dialogFinished(id, answer !== null, answer !== null ? answer.value : undefined);
        };
        dialog.answered.connect(function (value) {
            if (reported || answer)
                return;
            answer = { value: value };
            dialog.close();
        });
        const finishFromController = function (value) {
            dialog.answered(value);
        };
        const dismissFromController = function () {
            dialog.close();
        };
        if (controller) {
            controller.finishRequested.connect(finishFromController);
            controller.dismissRequested.connect(dismissFromController);
        }
        dialog.aboutToHide.connect(report);
        dialog.closed.connect(function () {
            // The controller may already be gone when its dialog closes with the window.
            if (controller && controller.finishRequested) {
                controller.finishRequested.disconnect(finishFromController);
                controller.dismissRequested.disconnect(dismissFromController);
            }
            report();
            dialog.destroy();
        });
        dialog.open();
    }
}
