// Frame creation flags, frame styles and the frame's commands, with the values that the resource
// compiler (platform/resource/rc.py) gives their names in dialog templates.
#pragma once
#include "platform/window/pmwin.hpp"

// Frame creation flags (FCF_): which frame controls a frame gets.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = 0x00000030;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
constexpr ULONG FCF_SYSMODAL = 0x00010000;
constexpr ULONG FCF_SCREENALIGN = 0x00020000;
constexpr ULONG FCF_MOUSEALIGN = 0x00040000;
constexpr ULONG FCF_HIDEBUTTON = 0x01000000;
constexpr ULONG FCF_HIDEMAX = 0x01000020;
constexpr ULONG FCF_CLOSEBUTTON = 0x04000000;
constexpr ULONG FCF_AUTOICON = 0x40000000;

// Frame styles (FS_), in the low word of a frame's window style.
constexpr ULONG FS_ICON = 0x00000001;
constexpr ULONG FS_ACCELTABLE = 0x00000002;
constexpr ULONG FS_SHELLPOSITION = 0x00000004;
constexpr ULONG FS_TASKLIST = 0x00000008;
constexpr ULONG FS_NOBYTEALIGN = 0x00000010;
constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000020;
constexpr ULONG FS_SYSMODAL = 0x00000040;
constexpr ULONG FS_DLGBORDER = 0x00000080;
constexpr ULONG FS_BORDER = 0x00000100;
constexpr ULONG FS_SCREENALIGN = 0x00000200;
constexpr ULONG FS_MOUSEALIGN = 0x00000400;
constexpr ULONG FS_SIZEBORDER = 0x00000800;
constexpr ULONG FS_AUTOICON = 0x00001000;

constexpr ULONG WS_MINIMIZED = 0x01000000;

// WM_SYSCOMMAND commands of the system menu and the frame buttons.
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;

// Dialog results and the command ids of the usual dialog buttons.
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
