// The class library's events: one message to one window, as the handlers see it.
#pragma once
#include <memory>

#include "platform/window/igeometry.hpp"
#include "platform/window/pmwin.hpp"

// Forward declarations are enough here, because the events below hold these types through
// pointers, references and a shared_ptr. Including iwindow.hpp instead would make a cycle, since
// that header includes this one.
class IGraphicContext;
class IWindow;

// One message parameter, read as a number, two halves or a pointer.
class IEventParameter {
public:
    // Left implicit on purpose of use: IEvent stores plain MPARAMs and returns them as
    // IEventParameter through this constructor, and the operator below turns them back when an
    // event is passed on to a window procedure.
    IEventParameter(MPARAM value = nullptr) : value_(value) {}
    operator MPARAM() const { return value_; }
    unsigned long asUnsignedLong() const { return LONGFROMMP(value_); }
    unsigned short number1() const { return SHORT1FROMMP(value_); }
    unsigned short number2() const { return SHORT2FROMMP(value_); }
    unsigned char char4() const { return CHAR4FROMMP(value_); }
    void* asPointer() const { return value_; }

private:
    MPARAM value_;
};

class IEvent {
public:
    // The result starts as null, so a handler that answers true without calling setResult makes
    // the window procedure return null.
    IEvent(IWindow* window, HWND handle, ULONG eventId, MPARAM parameter1, MPARAM parameter2)
        : window_(window), handle_(handle), id_(eventId), mp1_(parameter1), mp2_(parameter2)
    {
    }
    // The typed events below are built by copying an IEvent, including the result set so far. A
    // result set on such a copy reaches the original when IHandler::deliver copies it back.
    virtual ~IEvent() = default;

    ULONG eventId() const { return id_; }
    IEventParameter parameter1() const { return mp1_; }
    IEventParameter parameter2() const { return mp2_; }
    IWindow* window() const { return window_; }  // the object the event is dispatched to
    HWND handle() const { return handle_; }
    IEvent& setResult(MRESULT result)
    {
        result_ = result;
        return *this;
    }
    IEvent& setResult(unsigned long result) { return setResult(MRFROMLONG(result)); }
    MRESULT result() const { return result_; }

private:
    IWindow* window_;
    HWND handle_;
    ULONG id_;
    MPARAM mp1_;
    MPARAM mp2_;
    MRESULT result_ = nullptr;
};

// WM_COMMAND and WM_SYSCOMMAND.
class ICommandEvent : public IEvent {
public:
    enum Source {
        other = CMDSRC_OTHER,
        pushButton = CMDSRC_PUSHBUTTON,
        menu = CMDSRC_MENU,
        accelerator = CMDSRC_ACCELERATOR
    };
    explicit ICommandEvent(const IEvent& event) : IEvent(event) {}
    unsigned long commandId() const { return parameter1().number1(); }
    Source source() const { return Source(parameter2().number1()); }
};

// WM_CONTROL: a control's notification to its owner.
class IControlEvent : public IEvent {
public:
    explicit IControlEvent(const IEvent& event) : IEvent(event) {}
    unsigned long controlId() const { return parameter1().number1(); }
};

// WM_CHAR.
class IKeyboardEvent : public IEvent {
public:
    explicit IKeyboardEvent(const IEvent& event) : IEvent(event) {}
    unsigned short flags() const { return parameter1().number1(); }
    // These tests read single bits of one flags word, so several can be true for the same message.
    bool isCharacter() const { return flags() & KC_CHAR; }
    bool isVirtual() const { return flags() & KC_VIRTUALKEY; }
    bool isUpTransition() const { return flags() & KC_KEYUP; }
    bool isRepeat() const { return flags() & KC_PREVDOWN; }
    bool isShiftDown() const { return flags() & KC_SHIFT; }
    bool isCtrlDown() const { return flags() & KC_CTRL; }
    bool isAltDown() const { return flags() & KC_ALT; }
    // The second parameter carries both codes: 0x00200041 gives character 'A' (0x41) from the low
    // half and virtualKey 0x20 from the high half. Test isCharacter or isVirtual first to learn
    // which one applies.
    char character() const { return char(parameter2().number1()); }
    unsigned short virtualKey() const { return parameter2().number2(); }
    unsigned char scanCode() const { return parameter1().char4(); }
};

// WM_MOUSEMOVE and the button messages: the position is in the window's coordinates.
class IMouseEvent : public IEvent {
public:
    explicit IMouseEvent(const IEvent& event) : IEvent(event) {}
    // The halves are unsigned, so the casts to short bring back the sign: 65535 becomes -1, a
    // point just left of or below the window. Without them such a point would seem far inside.
    IPoint mousePosition() const { return IPoint(short(parameter1().number1()), short(parameter1().number2())); }
    unsigned short keyFlags() const { return parameter2().number2(); }
    bool isShiftKeyDown() const { return keyFlags() & KC_SHIFT; }
};

// Button and action are not stored; both are looked up from the event id in the table in
// ihandler.cpp.
class IMouseClickEvent : public IMouseEvent {
public:
    enum MouseButton { button1 = 1, button2, button3, buttonChord };
    enum MouseAction { down, up, click, doubleClick };
    explicit IMouseClickEvent(const IEvent& event) : IMouseEvent(event) {}
    MouseButton mouseButton() const;
    MouseAction mouseAction() const;
    // Whether the message is one of the button messages.
    static bool isClickMessage(ULONG eventId);
};

class IPaintEvent : public IEvent {
public:
    // Asks for the update rectangle at once, so rect() is a snapshot from before the handler
    // paints and does not follow later changes.
    explicit IPaintEvent(const IEvent& event);
    const IRectangle& rect() const { return rect_; }  // the part that needs painting
    // A graphic context on the window, made on first use (platform/graphics/).
    IGraphicContext& graphicContext() const;

private:
    IRectangle rect_;
    // Mutable because the const graphicContext() fills it on first use; copies of the event made
    // after that share the one context.
    mutable std::shared_ptr<IGraphicContext> context_;
};

// WM_SIZE.
class IResizeEvent : public IEvent {
public:
    explicit IResizeEvent(const IEvent& event) : IEvent(event) {}
    // The halves stay unsigned, unlike mouse positions, so each side ranges from 0 to 65535.
    ISize newSize() const { return ISize(parameter2().number1(), parameter2().number2()); }
};
