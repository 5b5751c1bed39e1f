/*
 * Translates a Qt key event into one Windows virtual-key code. Keypad keys are tried first,
 * because Qt gives them the same key values as the main keys and tells them apart only by a
 * modifier; then come letters, digits, the minus key and the table of named keys.
 */
#include "orvanta/controls/virtualkeys.h"

#include <QKeyEvent>

namespace {

struct KeyPair {
    int qt;
    UINT vk;
};

// Several Qt keys may share one code: Backtab, which Qt reports for Shift+Tab, is still VK_TAB.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_F1, VK_F1},
    {Qt::Key_F2, VK_F2},
};

UINT KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + UINT(key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        default:
            return 0;
    }
}

}  // namespace

UINT VirtualKeyOf(const QKeyEvent* event) {
    if (!event)
        return 0;
    const int key = event->key();
    if (event->modifiers() & Qt::KeypadModifier) {
        // A keypad key without a code of its own goes on to the tests below; keypad Enter thus
        // ends as VK_RETURN.
        if (const UINT vk = KeypadKey(key))
            return vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + UINT(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + UINT(key - Qt::Key_0);
    // The underscore is the shifted minus on common layouts, so both give the same key.
    if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
        return VK_OEM_MINUS;
    for (const KeyPair& k : kNamedKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}
