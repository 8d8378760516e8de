#pragma once

/// The on-screen keyboard of a touch screen, as a port: screens where the camera or a hand scanner is the
/// input put it away so it does not cover what the cashier looks at.
class OnScreenKeyboard {
public:
    virtual ~OnScreenKeyboard() = default;
    virtual void hide() = 0;
};

/// The platform's input method, through Qt.
class QtOnScreenKeyboard : public OnScreenKeyboard {
public:
    void hide() override;
};
