pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// The first steps of a new till, with progress: a header (rocket, or a green check when all are done),
// a progress bar and one row per step. A row runs its step's action, done or not.
AppCard {
    id: checklist
    required property SetupChecklistModel steps
    signal stepActivated(int step)
    signal closeRequested

    readonly property color doneColor: "#43A047" // green, shade 600
    padding: AppMetrics.gapLarge
    visible: steps.rowCount() > 0

    Column {
        width: parent.width
        spacing: AppMetrics.gapSmall
        Row {
            width: parent.width
            spacing: AppMetrics.gapSmall
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: checklist.steps.complete ? "check_circle" : "rocket_launch"
                color: checklist.steps.complete ? checklist.doneColor : AppColors.primary
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - counter.width - closeButton.width - 3 * AppMetrics.gapSmall
                text: checklist.steps.complete ? "Setup selesai" : "Langkah awal"
                textStyle: AppTypography.titleSmall
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AppText {
                id: counter
                anchors.verticalCenter: parent.verticalCenter
                text: checklist.steps.doneCount + "/" + checklist.steps.total
                textStyle: AppTypography.labelMedium
                color: AppColors.textSecondary
            }
            AppBarIconButton {
                id: closeButton
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                tooltip: "Tutup checklist"
                onClicked: checklist.closeRequested()
            }
        }
        Rectangle {
            width: parent.width
            height: 6
            radius: 3
            color: AppColors.surfaceAlt
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Langkah awal " + checklist.steps.doneCount + " dari " + checklist.steps.total
            Rectangle {
                height: parent.height
                radius: 3
                width: parent.width * checklist.steps.doneCount / Math.max(1, checklist.steps.total)
                color: checklist.steps.complete ? checklist.doneColor : AppColors.primary
            }
        }
        Repeater {
            model: checklist.steps
            delegate: ItemDelegate {
                id: stepRow
                required property int index
                required property string title
                required property string subtitle
                required property bool done
                required property bool hasAction
                width: parent ? parent.width : 0
                padding: AppMetrics.gapSmall
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: stepRow.title + (stepRow.done ? ", selesai" : "")
                Accessible.onPressAction: checklist.stepActivated(stepRow.index)
                Keys.onReturnPressed: checklist.stepActivated(stepRow.index)
                Keys.onEnterPressed: checklist.stepActivated(stepRow.index)
                onClicked: checklist.stepActivated(stepRow.index)
                background: Rectangle {
                    radius: AppMetrics.radiusSmall
                    color: stepRow.pressed ? AppColors.alpha(AppColors.primary, 0.08)
                          : stepRow.hovered ? AppColors.alpha(AppColors.primary, 0.04) : "transparent"
                    FocusRing {
                        shown: stepRow.visualFocus
                        targetRadius: parent.radius
                    }
                }
                contentItem: Row {
                    spacing: AppMetrics.gapMedium
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: stepRow.done ? "check_circle" : "radio_button_unchecked"
                        color: stepRow.done ? checklist.doneColor : AppColors.border
                        size: 22
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: stepRow.availableWidth - 22 - 20 - 2 * AppMetrics.gapMedium
                        AppText {
                            width: parent.width
                            text: stepRow.title
                            textStyle: AppTypography.bodySmall
                            font.weight: Font.DemiBold
                            font.strikeout: stepRow.done
                            color: stepRow.done ? AppColors.textSecondary : AppColors.textPrimary
                            elide: Text.ElideRight
                        }
                        AppText {
                            width: parent.width
                            text: stepRow.subtitle
                            textStyle: AppTypography.labelSmall
                            color: AppColors.textSecondary
                            elide: Text.ElideRight
                        }
                    }
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !stepRow.done && stepRow.hasAction
                        name: "chevron_right"
                        size: 20
                        color: AppColors.textSecondary
                    }
                }
            }
        }
    }
}
