// The class library's exception family. Every failure of the platform layer is raised as one of these.
#pragma once
#include <exception>
#include <string>
#include <vector>

#include "platform/base/os2def.hpp"

class IException : public std::exception {
public:
    enum Severity { unrecoverable, recoverable };

    IException() = default;
    explicit IException(std::string text, ULONG errorId = 0, Severity severity = recoverable);

    // Texts are kept newest last; text(0) is the first one added.
    IException& addText(std::string text);
    const char* text(std::size_t index = 0) const;
    ULONG errorId() const { return errorId_; }
    bool isRecoverable() const { return severity_ == recoverable; }
    virtual const char* name() const { return "IException"; }
    const char* what() const noexcept override;

private:
    std::vector<std::string> texts_;
    ULONG errorId_ = 0;
    Severity severity_ = recoverable;
};

// NOLINTBEGIN(bugprone-macro-parentheses): a class name and its base cannot be parenthesised
#define NIMGL_DECLARE_EXCEPTION(Child, Parent)               \
    class Child : public Parent {                            \
    public:                                                  \
        using Parent::Parent;                                \
        const char* name() const override { return #Child; } \
    }
// NOLINTEND(bugprone-macro-parentheses)

NIMGL_DECLARE_EXCEPTION(IAccessError, IException);
NIMGL_DECLARE_EXCEPTION(IAssertionFailure, IException);
NIMGL_DECLARE_EXCEPTION(IDeviceError, IException);
NIMGL_DECLARE_EXCEPTION(IInvalidParameter, IException);
NIMGL_DECLARE_EXCEPTION(IInvalidRequest, IException);
NIMGL_DECLARE_EXCEPTION(IResourceExhausted, IException);
NIMGL_DECLARE_EXCEPTION(IOutOfMemory, IResourceExhausted);
NIMGL_DECLARE_EXCEPTION(IOutOfSystemResource, IResourceExhausted);
NIMGL_DECLARE_EXCEPTION(IOutOfWindowResource, IResourceExhausted);
