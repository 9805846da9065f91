/*
 * Blocks the calling thread, repainting meanwhile, until a named semaphore or event is signalled;
 * returns at once unless both open.
 */
#include "ui/win32/proefhouvast.h"

#include <windows.h>

#include <string>

namespace proefhouvast {

void wacht(const std::function<void()>& herteken)
{
    wchar_t naam[200];
    const DWORD n = GetEnvironmentVariableW(L"MAPPING_PROEFHOUVAST", naam, 200);
    // 0 means unset or empty; a value too long for the buffer gives the size it needs, so naam is
    // unusable.
    if (n == 0 || n >= 200)
        return;
    const std::wstring basis(naam, n);
    HANDLE stap = OpenSemaphoreW(SYNCHRONIZE, FALSE, (basis + L"-stap").c_str());
    HANDLE los = OpenEventW(SYNCHRONIZE, FALSE, (basis + L"-los").c_str());
    if (stap && los) {
        const HANDLE beide[2] = {stap, los};
        // Painting every 20 ms while held; any other answer ends the hold.
        while (WaitForMultipleObjects(2, beide, FALSE, 20) == WAIT_TIMEOUT)
            herteken();
    }
    if (stap)
        CloseHandle(stap);
    if (los)
        CloseHandle(los);
}

} // namespace proefhouvast
