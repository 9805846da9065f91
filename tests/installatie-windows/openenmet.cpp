// Starts the program that a registration offers under "Openen met" on one
// file, as Explorer does: the command of
// HKCU\Software\Classes\Applications\NAAM\shell\open\command with "%1"
// replaced by the file's full path, through CreateProcessW, in the file's
// folder. Prints the started program's process id and does not wait for it.
// Usage: openenmet.exe NAAM BESTAND
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int mislukt(const wchar_t* wat, DWORD fout = GetLastError()) {
  std::fwprintf(stderr, L"openenmet: %ls (fout %lu)\n", wat, fout);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"gebruik: openenmet NAAM BESTAND\n");
    return 2;
  }
  const std::wstring sleutel =
      std::wstring(L"Software\\Classes\\Applications\\") + argv[1] + L"\\shell\\open\\command";
  DWORD grootte = 0;
  LSTATUS gelezen =
      RegGetValueW(HKEY_CURRENT_USER, sleutel.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &grootte);
  if (gelezen != ERROR_SUCCESS) return mislukt(L"geen opdracht in het register", static_cast<DWORD>(gelezen));
  std::wstring commando(grootte / sizeof(wchar_t), L'\0');
  gelezen = RegGetValueW(HKEY_CURRENT_USER, sleutel.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, commando.data(),
                         &grootte);
  if (gelezen != ERROR_SUCCESS) return mislukt(L"opdracht onleesbaar", static_cast<DWORD>(gelezen));
  commando.resize(std::wcslen(commando.c_str()));

  wchar_t* naamdeel = nullptr;
  const DWORD lengte = GetFullPathNameW(argv[2], 0, nullptr, nullptr);
  std::wstring bestand(lengte, L'\0');
  if (lengte == 0 || GetFullPathNameW(argv[2], lengte, bestand.data(), &naamdeel) == 0 || naamdeel == nullptr)
    return mislukt(L"geen volledig pad");
  const std::wstring map(bestand.data(), naamdeel);
  bestand.resize(std::wcslen(bestand.c_str()));

  const auto plek = commando.find(L"%1");
  if (plek == std::wstring::npos) return mislukt(L"de opdracht heeft geen %1");
  commando.replace(plek, 2, bestand);

  STARTUPINFOW opstart{};
  opstart.cb = sizeof opstart;
  PROCESS_INFORMATION proces{};
  if (!CreateProcessW(nullptr, commando.data(), nullptr, nullptr, FALSE, 0, nullptr, map.c_str(), &opstart,
                      &proces))
    return mislukt(L"programma niet gestart");
  std::printf("%lu\n", proces.dwProcessId);
  CloseHandle(proces.hThread);
  CloseHandle(proces.hProcess);
  return 0;
}
