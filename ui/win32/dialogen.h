// The program's modal questions: the system's file-open dialog and its
// message boxes, OK only and without an icon.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The full path of an existing file, or nothing after a cancel or a failure.
// `begin` (the last accepted path) is the dialog's starting choice.
std::optional<std::wstring> openbestand(HWND ouder, const std::wstring& begin);

// Texts in UTF-8; returns once the box is closed.
void melding(HWND ouder, std::string_view titel, std::string_view tekst);
