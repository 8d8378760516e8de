pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kasir

// One row of a list: optional leading icon, a title (titleMedium) with an optional subtitle (bodySmall),
// and a trailing slot. Radius 12, padding 16×8; a selected tile is primaryDark on primarySurface. A tile
// that does something when tapped is `interactive` (the default): focusable, pressable by Space, Enter
// and assistive tools; its accessible name is its title.
ItemDelegate {
    id: tile
    property string title: ""
    property string subtitle: ""
    property string iconName: ""
    property bool selected: false
    property bool interactive: true
    default property alias trailing: trailingSlot.data
    readonly property real trailingWidth: trailingSlot.width

    function activate() {
        if (tile.enabled && tile.interactive)
            tile.clicked();
    }

    text: title
    hoverEnabled: interactive
    focusPolicy: interactive ? Qt.StrongFocus : Qt.NoFocus
    implicitHeight: Math.max(AppMetrics.listTileMinHeight, implicitContentHeight + topPadding + bottomPadding,
                             trailingWidth > 0 ? trailingSlot.implicitHeight + topPadding + bottomPadding : 0)
    leftPadding: AppMetrics.listTilePaddingH
    rightPadding: AppMetrics.listTilePaddingH
    topPadding: AppMetrics.listTilePaddingV
    bottomPadding: AppMetrics.listTilePaddingV
    highlighted: selected

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.title
    Accessible.description: tile.subtitle
    Accessible.selectable: tile.interactive
    Accessible.selected: tile.selected
    Accessible.onPressAction: tile.activate()
    Keys.onReturnPressed: tile.activate()
    Keys.onEnterPressed: tile.activate()
    Keys.onSpacePressed: tile.activate()

    contentItem: Row {
        spacing: AppMetrics.gapLarge
        AppIcon {
            visible: tile.iconName.length > 0
            name: tile.iconName
            color: tile.selected ? AppColors.primaryDark : AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: parent.width - (tile.iconName.length > 0 ? AppMetrics.iconSize + parent.spacing : 0)
                   - (tile.trailingWidth > 0 ? tile.trailingWidth + AppMetrics.gapMedium : 0)
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: tile.title
                textStyle: AppTypography.titleMedium
                color: tile.selected ? AppColors.primaryDark : AppColors.textPrimary
                Accessible.ignored: true
            }
            AppText {
                width: parent.width
                visible: tile.subtitle.length > 0
                wrapMode: Text.WordWrap
                text: tile.subtitle
                textStyle: AppTypography.bodySmall
                Accessible.ignored: true
            }
        }
    }
    // Beside the content rather than in it, so what a user puts there keeps its own size.
    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: tile.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: AppMetrics.gapSmall
    }
    background: Rectangle {
        radius: AppMetrics.radiusControl
        color: tile.selected ? AppColors.primarySurface
              : tile.pressed ? AppColors.alpha(AppColors.primary, 0.10)
              : tile.hovered ? AppColors.alpha(AppColors.primary, 0.04) : "transparent"
        FocusRing {
            anchors.margins: 0
            shown: tile.visualFocus
            targetRadius: parent.radius
        }
    }
}
