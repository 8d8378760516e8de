/*
 * Hides the keyboard through Qt's input method, if there is one.
 */
#include "platform/on_screen_keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

void QtOnScreenKeyboard::hide() {
    if (QInputMethod *method = QGuiApplication::inputMethod())
        method->hide();
}
