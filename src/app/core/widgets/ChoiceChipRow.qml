pragma ComponentBehavior: Bound
import QtQuick
import Kasir

// A row of choice chips of which one is chosen: `options` lists { value, label, icon (optional) }, `value`
// is the chosen one and `chosen(value)` asks for another. The owner decides: the row shows whatever
// `value` then says. Assistive tools meet a group named by `title`, of radio buttons named by their labels.
Row {
    id: row
    property var options: []
    property var value
    property string title: ""
    signal chosen(var value)
    spacing: AppMetrics.gapSmall
    Accessible.role: Accessible.Grouping
    Accessible.name: row.title

    Repeater {
        model: row.options
        delegate: AppChoiceChip {
            id: chip
            required property var modelData
            text: chip.modelData.label
            iconName: chip.modelData.icon || ""
            checked: row.value === chip.modelData.value
            autoExclusive: false
            onClicked: {
                row.chosen(chip.modelData.value);
                // A tap checked the chip by itself; from here on it follows the owner's value again.
                chip.checked = Qt.binding(() => row.value === chip.modelData.value);
            }
        }
    }
}
