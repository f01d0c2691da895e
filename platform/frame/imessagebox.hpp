// The class library's message box: a modal dialog owned by a window, with a title, a text, an
// icon drawn by the layer and one of three button sets. Enter presses the default (first)
// button; Escape and the system menu's Close answer Cancel, or No, or OK, whichever the box has.
#pragma once
#include "platform/base/istring.hpp"
#include "platform/window/iwindow.hpp"

// Styles of WinMessageBox: one button set, one icon.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_APPLMODAL = 0x0000;
// Answers.
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xffff;

// Shows the box modally and returns the answer (MBID_ERROR when it cannot be shown).
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style);

class IMessageBox {
public:
    enum Style : unsigned long {
        okButton = MB_OK,
        okCancelButton = MB_OKCANCEL,
        yesNoButton = MB_YESNO,
        noIcon = MB_NOICON,
        queryIcon = MB_QUERY,
        warningIcon = MB_WARNING,
        informationIcon = MB_INFORMATION,
        errorIcon = MB_ERROR
    };
    enum Response { unknown = 0, ok = MBID_OK, cancel = MBID_CANCEL, yes = MBID_YES, no = MBID_NO };

    explicit IMessageBox(IWindow* owner);
    IMessageBox& setTitle(const IString& title)
    {
        title_ = title;
        return *this;
    }
    // Styles combine one button set and one icon: okButton | errorIcon.
    Response show(const IString& text, unsigned long style = okButton | informationIcon);

private:
    IWindow* owner_;
    IString title_;
};
