pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The fixed sizes of the theme (radii, heights, paddings, outlines) in one place, next to the colours of
// AppColors, the text styles of AppTypography and the width-dependent sizes of AppSpacing.
QtObject {
    // Corner radii.
    readonly property real radiusSmall: 8 // text buttons, tooltips
    readonly property real radiusControl: 12 // buttons, fields, list tiles, menus, segmented choice
    readonly property real radiusCard: 16 // cards, floating action button
    readonly property real radiusDialog: 20
    readonly property real radiusSheet: 24
    readonly property real radiusCheckBox: 4

    // Heights.
    readonly property real appBarHeight: 56
    readonly property real buttonHeight: 48
    readonly property real textButtonHeight: 40
    readonly property real fieldHeight: 48
    readonly property real tabHeight: 48
    readonly property real iconButtonSize: 40
    readonly property real chipHeight: 32
    readonly property real fabSize: 56
    readonly property real listTileMinHeight: 56

    // Paddings.
    readonly property real buttonPaddingH: 24
    readonly property real buttonPaddingV: 12
    readonly property real textButtonPaddingH: 12
    readonly property real textButtonPaddingV: 8
    readonly property real fieldPaddingH: 16
    readonly property real fieldPaddingV: 12
    readonly property real chipPaddingH: 12
    readonly property real chipPaddingV: 4
    readonly property real tooltipPaddingH: 12
    readonly property real tooltipPaddingV: 8
    readonly property real listTilePaddingH: 16
    readonly property real listTilePaddingV: 8
    readonly property real dialogPadding: 24
    readonly property real cardPadding: 24

    // Gaps.
    readonly property real gapTiny: 4
    readonly property real gapSmall: 8
    readonly property real gapMedium: 12
    readonly property real gapLarge: 16
    readonly property real gapHuge: 24

    // Outlines.
    readonly property real outline: 1
    readonly property real outlineButton: 1.2
    readonly property real outlineFocused: 1.6
    readonly property real focusRingWidth: 2
    readonly property real focusRingGap: 2

    // Icons and marks.
    readonly property real iconSize: 24
    readonly property real iconSizeSmall: 20
    // The cart panel beside the catalogue on a wide window.
    readonly property real cartPanelWidth: 360
    readonly property real checkBoxSize: 20
    readonly property real radioSize: 20
    readonly property real switchWidth: 48
    readonly property real switchHeight: 28
    readonly property real badgeDot: 8
    readonly property real badgeSize: 18
    readonly property real tabIndicator: 3

    // Motion.
    readonly property int pressMs: 150
    readonly property int toolTipDelayMs: 500

    // Cards on their own page are at most this wide.
    readonly property real cardPageMaxWidth: 440
    readonly property real pressedScale: 0.985
}
