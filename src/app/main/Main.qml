pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The root of the screen tree: the navigation stack, the snack host and the dialog host that together
// implement the Ui port for the C++ screen logic.
Item {
    id: root
    objectName: "root"

    readonly property QmlUi ui: App.qmlUi
    property alias stack: stack

    MyAppState {
        id: appState
        services: App
        onThemeAboutToChange: themeFade.freeze()
    }

    Rectangle {
        id: content
        anchors.fill: parent
        color: AppColors.background

        StackView {
            id: stack
            objectName: "navigationStack"
            anchors.fill: parent
            initialItem: BootScreen {}
            Component.onCompleted: root.ui.setFirstScreenBoot()
        }
    }

    ThemeFade {
        id: themeFade
        anchors.fill: parent
        source: content
        durationMs: appState.themeTransitionMs
    }

    SnackHost {
        id: snackHost
        anchors.fill: parent
    }

    DialogHost {
        id: dialogHost
        anchors.fill: parent
        ui: root.ui
    }

    Connections {
        target: root.ui
        function onSnackRequested(text: string, error: bool, durationMs: int) {
            snackHost.show(text, error, durationMs);
        }
        function onSnackHideRequested() {
            snackHost.hide();
        }
        function onDialogRequested(id: int, url: string, args: var, dismissible: bool, sheet: bool, controller: DialogController) {
            dialogHost.open(id, url, args, dismissible, sheet, controller);
        }
        function onNavigationRequested(operation: int, url: string, args: var) {
            const props = { routeArguments: args };
            switch (operation) {
            case QmlUi.Push:
                stack.push(url, props);
                break;
            case QmlUi.Replace:
                stack.replace(stack.currentItem, url, props);
                break;
            case QmlUi.Clear:
                stack.replace(null, url, props);
                break;
            case QmlUi.Pop:
                stack.pop();
                break;
            case QmlUi.PopToFirst:
                stack.pop(null);
                break;
            }
        }
    }
}
