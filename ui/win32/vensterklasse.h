// A window class of the program's own whose messages go to a C++ object: the
// object comes with CreateWindowExW as its creation parameter and is kept
// with the window. T gives handvat() and behandel(bericht, w, l).
#pragma once

#include <windows.h>

template <class T>
LRESULT CALLBACK doorsturen(HWND venster, UINT bericht, WPARAM w, LPARAM l)
{
    if (bericht == WM_NCCREATE)
        SetWindowLongPtrW(venster, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    auto* zelf = reinterpret_cast<T*>(GetWindowLongPtrW(venster, GWLP_USERDATA));
    // Until CreateWindowExW has returned, the object does not know its window.
    if (zelf && zelf->handvat() == venster)
        return zelf->behandel(bericht, w, l);
    return DefWindowProcW(venster, bericht, w, l);
}

// Registers the class `naam` once, for objects of type T; returns the name.
template <class T>
const wchar_t* vensterklasse(const wchar_t* naam, HBRUSH achtergrond, HICON pictogram = nullptr)
{
    static const bool geregistreerd = [&] {
        WNDCLASSW k{};
        k.lpfnWndProc = doorsturen<T>;
        k.hInstance = GetModuleHandleW(nullptr);
        k.hIcon = pictogram;
        k.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        k.hbrBackground = achtergrond;
        k.lpszClassName = naam;
        return RegisterClassW(&k) != 0;
    }();
    (void)geregistreerd;
    return naam;
}
