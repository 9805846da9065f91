// The full text of a label that its box cannot hold, as a tooltip when the
// pointer rests on it: for the chosen file's path, which wraps and may still
// be longer than its lines.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class Tekstballon {
public:
    // `tekst` gives what to show, or nothing when the label shows it whole.
    Tekstballon(HWND venster, HWND label, std::function<std::wstring()> tekst);
    ~Tekstballon();
    Tekstballon(const Tekstballon&) = delete;
    Tekstballon& operator=(const Tekstballon&) = delete;

    // After the label moved or was resized (another dpi).
    void plaats();
    // The window's WM_NOTIFY: true when it was the tooltip's question.
    bool behandel(NMHDR& melding);

private:
    HWND venster, label, ballon;
    std::function<std::wstring()> tekst;
    std::wstring getoond; // lives while the tooltip shows it
};
