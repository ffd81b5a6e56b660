// Message boxes: every box of the program goes through MessageBox, which hands it to the
// window layer (platform/qt), or to a ScriptedMessageBoxes that a test has put in its place.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/WindowTypes.h"

// The type bits, as Windows numbers them: buttons | icon | default button.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// The answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box and returns the button chosen. Without a window layer (a command-line tool)
// the box goes to standard error and gets the answer that changes nothing: Cancel when the
// box has it, else No, else OK.
int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned type);

// The answer a box of this type gets when nobody can answer it.
int SafeMessageBoxAnswer(unsigned type);

// While it lives, every message box is recorded here instead of shown and answered with the
// next of the scripted answers (the safe answer once they run out). Nested ones stack.
class ScriptedMessageBoxes {
public:
    struct Box {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        unsigned type;
        unsigned Icon() const { return type & MB_ICONMASK; }
        unsigned Buttons() const { return type & MB_TYPEMASK; }
    };

    explicit ScriptedMessageBoxes(std::vector<int> answers = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    std::vector<Box> Boxes() const;
    // The answers not yet given.
    size_t Remaining() const;

private:
    friend int MessageBox(HWND, std::wstring_view, std::wstring_view, unsigned);
    int Answer(Box box);

    mutable std::mutex m_mutex;
    std::vector<int> m_answers;
    size_t m_next = 0;
    std::vector<Box> m_boxes;
    ScriptedMessageBoxes* m_previous;
};
