// Basic types of the windowing system's C interface, as the system's code uses them.
#pragma once
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PVOID = void*;
using PSZ = char*;
using PCSZ = const char*;

// A window handle is the X window id of that window (or 0).
using HWND = unsigned long;
using HAB = ULONG;
using HMQ = ULONG;
// A module handle is the handle that dlopen returned.
using HMODULE = void*;
using PFN = void (*)();

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_MOD_NOT_FOUND = 126;
constexpr APIRET ERROR_INVALID_ORDINAL = 182;
constexpr APIRET ERROR_PROC_NOT_FOUND = 127;

// 64-bit count split in two halves, as the high-resolution timer returns it.
struct QWORD {
    ULONG ulLo;
    ULONG ulHi;
};
