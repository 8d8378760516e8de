pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// Base of every screen: the background and the arguments it was opened with.
Rectangle {
    id: page
    property var routeArguments: ({})
    color: AppColors.background
}
