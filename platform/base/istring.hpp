// The class library's string: a byte string that converts to and from C strings.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Wraps a std::string so that text moves between C strings, views, raw bytes and numbers. Null C
// strings count as empty text in construction, comparison and appending alike, which spares
// callers the check.
class IString {
public:
    IString() = default;
    IString(const char* text) : text_(text ? text : "") {}
    IString(std::string text) : text_(std::move(text)) {}
    IString(std::string_view text) : text_(text) {}
    // The length is explicit, so zero bytes inside the data are kept; readers of c_str() stop at
    // the first one.
    IString(const void* bytes, std::size_t length) : text_(static_cast<const char*>(bytes), length) {}
    // Explicit, so that a number does not turn into text unnoticed where a string is expected.
    explicit IString(long value) : text_(std::to_string(value)) {}
    explicit IString(int value) : text_(std::to_string(value)) {}

    // The pointer belongs to this string and is good only until the string changes or is
    // destroyed.
    operator const char*() const { return text_.c_str(); }
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::string_view view() const { return text_; }
    std::size_t length() const { return text_.size(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // Decimal value of the text; 0 when it does not start with a number.
    long asInt() const;
    IString lowerCase() const;

    IString& operator+=(const IString& other)
    {
        text_ += other.text_;
        return *this;
    }
    // The left operand is a copy, so appending to it leaves the caller's string alone.
    friend IString operator+(IString left, const IString& right)
    {
        left += right;
        return left;
    }
    friend IString operator+(IString left, const char* right)
    {
        left += IString(right);
        return left;
    }
    friend bool operator==(const IString& a, const IString& b) { return a.text_ == b.text_; }
    friend bool operator==(const IString& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend auto operator<=>(const IString& a, const IString& b) { return a.text_ <=> b.text_; }

private:
    std::string text_;
};
