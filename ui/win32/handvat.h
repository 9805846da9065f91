// Handles of the Windows API that free themselves: GDI objects (fonts,
// brushes), windows and accelerator tables. An owner declares what a window
// uses before the window itself, so that the window is destroyed first and
// no message of its end meets a freed font or brush.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace handvat {

struct Gdiweg {
    void operator()(void* h) const { DeleteObject(static_cast<HGDIOBJ>(h)); }
};
struct Vensterweg {
    void operator()(HWND h) const
    {
        if (IsWindow(h))
            DestroyWindow(h);
    }
};
struct Sneltoetsenweg {
    void operator()(HACCEL h) const { DestroyAcceleratorTable(h); }
};

} // namespace handvat

template <class H>
using Gdi = std::unique_ptr<std::remove_pointer_t<H>, handvat::Gdiweg>;
using Eigenvenster = std::unique_ptr<std::remove_pointer_t<HWND>, handvat::Vensterweg>;
using Sneltoetsen = std::unique_ptr<std::remove_pointer_t<HACCEL>, handvat::Sneltoetsenweg>;
